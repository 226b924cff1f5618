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
#include <vector>

#include "framework/core/events.h"
#include "framework/core/types.h"

class TObject;
class TPersistent;
class TComponent;
struct TClassInfo;

enum class TPropKind : uint8_t {
  Integer,    // int32
  Boolean,
  Enum,       // ordinal, named by TEnumInfo
  Color,      // TColor: an integer written as a colour name where it has one
  Single,     // float
  String,
  Set,        // bits over a TEnumInfo's names
  Object,     // an owned TPersistent whose own table is walked
  Component,  // a reference to another component, by name
  Event,      // a method reference, by handler name
};

// Value names of an enumeration, in ordinal order.
struct TEnumInfo {
  const char* typeName;
  std::span<const char* const> names;
  int Ordinal(std::string_view name) const;  // -1 when unknown
  const char* Name(int64_t ordinal) const;   // nullptr when out of range
};

struct TPropInfo {
  const char* name;
  TPropKind kind;
  // Declared default for ordinal kinds (Integer, Boolean, Enum, Color, Set).
  std::optional<int64_t> defaultValue;
  const TEnumInfo* enumInfo = nullptr;        // Enum and Set
  const TClassInfo* classInfo = nullptr;      // Object and Component: the declared class
  const char* eventType = nullptr;            // Event: the event type's name

  int64_t (*getOrd)(const TObject*) = nullptr;
  void (*setOrd)(TObject*, int64_t) = nullptr;
  float (*getFloat)(const TObject*) = nullptr;
  void (*setFloat)(TObject*, float) = nullptr;
  std::string (*getStr)(const TObject*) = nullptr;
  void (*setStr)(TObject*, const std::string&) = nullptr;
  TPersistent* (*getObject)(const TObject*) = nullptr;
  TComponent* (*getComponent)(const TObject*) = nullptr;
  void (*setComponent)(TObject*, TComponent*) = nullptr;
  TMethod (*getMethod)(const TObject*) = nullptr;
  void (*setMethod)(TObject*, TMethod) = nullptr;

  bool IsOrdinal() const {
    return kind == TPropKind::Integer || kind == TPropKind::Boolean || kind == TPropKind::Enum ||
           kind == TPropKind::Color || kind == TPropKind::Set;
  }
};

// A published field of a form: a component found by name when the form is read.
struct TFieldInfo {
  const char* name;
  const TClassInfo* classInfo;
  void (*set)(TObject* form, TComponent* value);
  TComponent* (*get)(const TObject* form);
};

// A published method: a handler that events can be bound to by name.
struct TMethodInfo {
  const char* name;
  const char* eventType;
  TMethod::Code code;
};

struct TClassInfo {
  const char* name;
  const TClassInfo* parent;
  std::span<const TPropInfo> props;        // this class's own, in declaration order
  std::span<const TFieldInfo> fields = {};
  std::span<const TMethodInfo> methods = {};
  // Creates an instance for the stream reader; null for classes that cannot be
  // created by name.
  TComponent* (*create)(TComponent* owner) = nullptr;

  bool InheritsFrom(const TClassInfo& other) const;
  // All published properties, ancestors' first.
  std::vector<const TPropInfo*> AllProps() const;
  // A property by name, searching this class then its ancestors (case-insensitive).
  const TPropInfo* FindProp(std::string_view name) const;
  const TFieldInfo* FindField(std::string_view name) const;
  const TMethodInfo* FindMethod(std::string_view name) const;
  const TMethodInfo* FindMethodByCode(TMethod::Code code) const;
};

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;

  static const TClassInfo& StaticClass();
  virtual const TClassInfo& ClassType() const { return StaticClass(); }
  const char* ClassName() const { return ClassType().name; }
  bool InheritsFrom(const TClassInfo& c) const { return ClassType().InheritsFrom(c); }
};

// The published members a class adds to its ancestors'. A class with any
// declares `static TPublished<T> Published();` beside FW_CLASS and defines it
// next to its tables; the tag type keeps an ancestor's tables from being
// taken for the class's own.
struct TPublishedMembers {
  std::span<const TPropInfo> props = {};
  std::span<const TFieldInfo> fields = {};
  std::span<const TMethodInfo> methods = {};
};
template <class T>
struct TPublished : TPublishedMembers {};

namespace fw {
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

bool SameText(std::string_view a, std::string_view b);

// The class registry: class names to class information, for the reader.
// Each library registers its readable classes in one call of its own
// (RegisterFrameworkClasses, RegisterComponents), which runs when the
// library is linked into a program.
void RegisterClass(const TClassInfo& info);
template <class... T>
void RegisterClasses() { (RegisterClass(T::StaticClass()), ...); }
const TClassInfo* FindClass(std::string_view name);

namespace fw {
// Filled on first use. The storage exists before it is filled, so a class's
// own table may name the class (a view's reference to another view): the
// reference asks for the address while the table is being built.
template <class T>
struct ClassInfoStorage {
  static inline TClassInfo info{};
  static inline bool started = false;
};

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
