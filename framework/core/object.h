// TObject and the run-time class information: every class publishes one static
// table of properties (and, for forms, fields and methods). The stream writer,
// the reader, the text form and the tests all go through these tables.
#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "framework/core/events.h"
#include "framework/core/types.h"
#include "platform/export.h"

class TObject;
class TPersistent;
class TComponent;
struct TClassInfo;

// How a published property's value is held and stored.
enum class TPropKind : uint8_t {
  Integer,    // int32
  Boolean,    // bool
  Enum,       // ordinal, named by TEnumInfo
  Color,      // TColor: an integer written as a colour name where it has one
  Single,     // float
  String,     // std::string
  Set,        // bits over a TEnumInfo's names
  Object,     // an owned TPersistent whose own table is walked
  Component,  // a reference to another component, by name
  Event,      // a method reference, by handler name
};

// Value names of an enumeration, in ordinal order.
struct OGLVIEW_API TEnumInfo {
  const char* typeName;                 // The enumeration's name, for messages.
  std::span<const char* const> names;  // The name of each ordinal from 0.
  int Ordinal(std::string_view name) const;  // -1 when unknown
  const char* Name(int64_t ordinal) const;   // nullptr when out of range
};

// The accessors of an entry, one struct per way a value is held; an entry
// holds the one its kind uses (TPropAccess), and the writer, the reader and
// the tools visit it. Each reads and sets through the class's own getter and
// setter, so a value read goes through the setter's checks.

// Integer, Boolean, Enum, Color and Set: the value as an integer (a set as
// its bit mask).
struct OGLVIEW_API TOrdinalAccess {
  int64_t (*get)(const TObject*) = nullptr;  // Reads the value.
  void (*set)(TObject*, int64_t) = nullptr;  // Sets the value.
};
// Single.
struct OGLVIEW_API TFloatAccess {
  float (*get)(const TObject*) = nullptr;  // Reads the value.
  void (*set)(TObject*, float) = nullptr;  // Sets the value.
  // Whether the writer stores the value; null: when it is not 0.
  bool (*stored)(const TObject*) = nullptr;
};
// String.
struct OGLVIEW_API TStringAccess {
  std::string (*get)(const TObject*) = nullptr;             // Reads the value.
  void (*set)(TObject*, const std::string&) = nullptr;      // Sets the value.
  bool (*stored)(const TObject*) = nullptr;                 // Whether the writer stores it; null: always.
};
// Object: an owned settings object, whose own table is walked.
struct OGLVIEW_API TObjectAccess {
  TPersistent* (*get)(const TObject*) = nullptr;  // The owned object.
};
// Component: a reference to another component.
struct OGLVIEW_API TComponentAccess {
  TComponent* (*get)(const TObject*) = nullptr;  // The referenced one, or null.
  void (*set)(TObject*, TComponent*) = nullptr;  // Sets the reference.
};
// Event: a handler bound to an object's method.
struct OGLVIEW_API TEventAccess {
  TMethod (*get)(const TObject*) = nullptr;  // The bound handler.
  void (*set)(TObject*, TMethod) = nullptr;  // Binds a handler.
};
// The accessors of one entry.
using TPropAccess =
    std::variant<TOrdinalAccess, TFloatAccess, TStringAccess, TObjectAccess, TComponentAccess, TEventAccess>;

// Overloaded function objects as one visitor: std::visit(TOverloaded{
// [](const TOrdinalAccess&) {...}, ...}, entry.access).
template <class... F>
struct OGLVIEW_API TOverloaded : F... {
  using F::operator()...;
};
// Deduces a TOverloaded from the function objects it is given.
template <class... F> TOverloaded(F...) -> TOverloaded<F...>;

// The values a numeric property's setter takes: from low to high, each end
// included or not (an open end: "above 0"), and one value beside them when
// alsoTaken holds it; NaN never. Every setter that ignores a value, or
// refuses it with an error, declares the range outside which it does in its
// table entry (a float setter that ignores only NaN: kAnyNumber; one that
// raises: refused set), so that tools can warn of a stored value without
// making the component.
struct OGLVIEW_API TValueRange {
  double low = 0;              // The smallest value, or the bound above which values lie.
  double high = 0;             // The largest value, or the bound below which values lie.
  bool lowIncluded = true;     // Whether low itself is taken.
  bool highIncluded = true;    // Whether high itself is taken.
  bool unboundedHigh = false;  // No upper end: every value above low is taken.
  bool unboundedLow = false;   // No lower end: every value below high is taken.
  // Whether the setter raises on a value outside (reading a form holding it
  // fails) instead of ignoring it.
  bool refused = false;
  std::optional<double> alsoTaken = std::nullopt;  // A value taken outside low..high (SpotCutoff's 180).
  // Whether value lies in the range (NaN never does).
  bool Contains(double value) const;
  // "0..180", "above 0", "0 or more", "0 up to, not including, 1", "0..90
  // or 180", "any number but NaN": for messages.
  std::string Text() const;
};

// Every number, infinities included, but NaN.
inline constexpr TValueRange kAnyNumber{0, 0, true, true, true, true};

// One entry of a class's published-property table: its name, kind, default
// and the accessors its kind uses (built by the props:: builders).
struct OGLVIEW_API TPropInfo {
  const char* name;  // The stored name.
  TPropKind kind;    // How the value is stored; access holds its kind's accessors.
  // Declared default for ordinal kinds (Integer, Boolean, Enum, Color, Set).
  std::optional<int64_t> defaultValue;
  const TEnumInfo* enumInfo = nullptr;        // Enum and Set
  const TClassInfo* classInfo = nullptr;      // Object and Component: the declared class
  const char* eventType = nullptr;            // Event: the event type's name
  TPropAccess access{};                       // The accessors (the builders set them).

  // Integer and Single: the values the setter takes, when it declares them.
  std::optional<TValueRange> range = std::nullopt;

  // Whether the kind is Integer, Boolean, Enum, Color or Set.
  bool IsOrdinal() const { return std::holds_alternative<TOrdinalAccess>(access); }
  // The accessors of an ordinal kind (std::bad_variant_access for another).
  const TOrdinalAccess& Ordinal() const { return std::get<TOrdinalAccess>(access); }
  // The accessors of a Single (as Ordinal for another kind).
  const TFloatAccess& Float() const { return std::get<TFloatAccess>(access); }
  // The accessors of a String (as Ordinal for another kind).
  const TStringAccess& String() const { return std::get<TStringAccess>(access); }
  // The accessor of an Object (as Ordinal for another kind).
  const TObjectAccess& Object() const { return std::get<TObjectAccess>(access); }
  // The accessors of a Component (as Ordinal for another kind).
  const TComponentAccess& Component() const { return std::get<TComponentAccess>(access); }
  // The accessors of an Event (as Ordinal for another kind).
  const TEventAccess& Event() const { return std::get<TEventAccess>(access); }
};

// A published field of a form: a component found by name when the form is read.
struct OGLVIEW_API TFieldInfo {
  const char* name;             // The component's name.
  const TClassInfo* classInfo;  // The field's declared class.
  void (*set)(TObject* form, TComponent* value);  // Stores value in the field.
  TComponent* (*get)(const TObject* form);         // The field's component, or null.
};

// A published method: a handler that events can be bound to by name.
struct OGLVIEW_API TMethodInfo {
  const char* name;       // The name a stream binds it by.
  const char* eventType;  // The name of the event type whose shape it has.
  TMethod::Code code;     // The thunk that calls the member function.
};

// A class's run-time information: its name, parent and published members.
struct OGLVIEW_API TClassInfo {
  const char* name;          // The class name streams use.
  const TClassInfo* parent;  // The parent class; TObject's is null.
  std::span<const TPropInfo> props;        // this class's own, in declaration order
  std::span<const TFieldInfo> fields = {};    // this class's own published fields
  std::span<const TMethodInfo> methods = {};  // this class's own published methods
  // Creates an instance for the stream reader; null for classes that cannot be
  // created by name.
  TComponent* (*create)(TComponent* owner) = nullptr;

  // Whether this class is other or descends from it.
  bool InheritsFrom(const TClassInfo& other) const;
  // All published properties, ancestors' first.
  std::vector<const TPropInfo*> AllProps() const;
  // A property by name, searching this class then its ancestors (case-insensitive).
  const TPropInfo* FindProp(std::string_view name) const;
  // A published field by name (case-insensitive), here then in the ancestors;
  // null when none.
  const TFieldInfo* FindField(std::string_view name) const;
  // A published method by name (case-insensitive), here then in the ancestors;
  // null when none.
  const TMethodInfo* FindMethod(std::string_view name) const;
  // The published method whose thunk is code; null when none.
  const TMethodInfo* FindMethodByCode(TMethod::Code code) const;
};

// The root of every class with run-time class information.
class OGLVIEW_API TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;

  // The class information of the class named in the call (FW_CLASS declares it).
  static const TClassInfo& StaticClass();
  // The class information of the object's own class.
  virtual const TClassInfo& ClassType() const { return StaticClass(); }
  // The name of the object's own class.
  const char* ClassName() const { return ClassType().name; }
  // Whether the object's class is c or descends from it.
  bool InheritsFrom(const TClassInfo& c) const { return ClassType().InheritsFrom(c); }
};

// The published members a class adds to its ancestors'. A class with any
// declares `static TPublished<T> Published();` beside FW_CLASS and defines it
// next to its tables; the tag type keeps an ancestor's tables from being
// taken for the class's own.
struct OGLVIEW_API TPublishedMembers {
  std::span<const TPropInfo> props = {};      // Published properties.
  std::span<const TFieldInfo> fields = {};    // Published fields.
  std::span<const TMethodInfo> methods = {};  // Published methods.
};
// The published members of class T.
template <class T>
struct OGLVIEW_API TPublished : TPublishedMembers {};

namespace fw {
// The class information of T, named name; built on first use.
template <class T>
const TClassInfo& ClassInfoOf(const char* name);
}

// Declares a class's run-time information: its name, its parent (checked by
// the compiler: it must be a base of the class), its published members and,
// for a component class that can be built from an owner, the factory the
// stream reader uses. Making the class readable by name is a separate step:
// see RegisterClass.
#define FW_CLASS(T, Parent)                                                  \
 public:                                                                     \
  using inherited = Parent;                                                  \
  static const TClassInfo& StaticClass() { return ::fw::ClassInfoOf<T>(#T); } \
  const TClassInfo& ClassType() const override { return StaticClass(); }

// Whether a and b are equal ignoring ASCII case, as names in streams are.
OGLVIEW_API bool SameText(std::string_view a, std::string_view b);

// The class registry: class names to class information, for the reader.
// Each library registers its readable classes in one call of its own
// (RegisterFrameworkClasses, RegisterComponents), which runs when the
// library is linked into a program.
OGLVIEW_API void RegisterClass(const TClassInfo& info);
// Registers each of the classes T.
template <class... T>
void RegisterClasses() { (RegisterClass(T::StaticClass()), ...); }
// A registered class by name (case-insensitive); null when none.
OGLVIEW_API const TClassInfo* FindClass(std::string_view name);
// Every registered class, by name (case-insensitive order).
OGLVIEW_API std::vector<const TClassInfo*> RegisteredClasses();

namespace fw {
// Filled on first use. The storage exists before it is filled, so a class's
// own table may name the class (a view's reference to another view): the
// reference asks for the address while the table is being built.
template <class T>
struct OGLVIEW_API ClassInfoStorage {
  static inline TClassInfo info{};     // The information, once filled.
  static inline bool started = false;  // Whether filling has begun.
};

// Fills T's storage from its parent, its Published() tables and, for a
// component class constructible from an owner, its factory.
template <class T>
const TClassInfo& ClassInfoOf(const char* name) {
  static_assert(std::is_base_of_v<typename T::inherited, T>, "FW_CLASS: the parent is not a base of the class");
  using S = ClassInfoStorage<T>;
  if (S::started) return S::info;
  S::started = true;
  TPublishedMembers published;
  if constexpr (requires {
                  { T::Published() } -> std::same_as<TPublished<T>>;
                })
    published = T::Published();
  TComponent* (*create)(TComponent*) = nullptr;
  if constexpr (std::is_base_of_v<TComponent, T> && !std::is_abstract_v<T> &&
                std::is_constructible_v<T, TComponent*>)
    create = [](TComponent* owner) -> TComponent* { return new T(owner); };
  S::info = TClassInfo{name, &T::inherited::StaticClass(), published.props, published.fields, published.methods,
                       create};
  return S::info;
}
}  // namespace fw
