// Published entries for values a class holds in fields of its own, and what
// a settings class derives from one list of them: its published table, the
// bodies of its setters and the copy its Assign makes. The class lists each
// value once, in a private nested struct its body declares (`struct
// Fields;`; a nested class reaches the private fields), defined in its
// source:
//
//   struct TOGLFog::Fields {
//     using F = TOGLFog;
//     static auto List() {
//       return std::tuple{fields::Bool<&F::enabled_, &F::SetEnabled>("Enabled", false),
//                         fields::Object<&F::color_>("Color"), ...};
//     }
//   };
//   TPublished<TOGLFog> TOGLFog::Published() { return {{fields::Table<Fields>()}}; }
//   FW_SETTER(TOGLFog, SetEnabled)
//
// The header declares and documents each getter and setter as usual; each
// FW_SETTER defines one declared setter as the store of its entry: a value
// that differs from the held one is stored and announced with Changed(); a
// Single that is unordered with the held one (a NaN on either side) counts
// as equal, so a setter never stores a NaN. The reader writes through the
// entry's setter (a virtual one is dispatched), which may also be written by
// hand (one with checks or side effects). Assign copies every value of the
// list without the setters, an owned object through its own Assign.
//
// A class that is no TObject itself but a part of several (TOGLScene, a
// part of each GL view) builds its rows for each of them (Rows).
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <tuple>
#include <type_traits>
#include <utility>

#include "framework/core/persistent.h"
#include "framework/core/props.h"
#include "platform/export.h"

namespace fields {

// The class whose member the member pointer M points to, and the member's type.
template <class M> struct MemberOf;
// A member V C::*.
template <class C, class V> struct MemberOf<V C::*> {
  using Class = C;  // The class.
  using Value = V;  // The member's type.
};
// The class that holds field Field.
template <auto Field> using ClassOf = typename MemberOf<decltype(Field)>::Class;
// The type of field Field.
template <auto Field> using ValueOf = typename MemberOf<decltype(Field)>::Value;

// One entry of a list: as its type, the field the value is held in and the
// setter that stores it (nullptr for an owned object, which has none); as
// its value, what builds the published entry for an object class.
template <auto Field, auto Setter, class Build>
struct OGLVIEW_API TEntry {
  const char* name;  // The stored name.
  Build build;       // Builds the published entry for a given class (see Info).

  // The published entry for objects of class T (Field's class, or one
  // derived from it).
  template <class T>
  TPropInfo Info() const {
    return build.template operator()<T>();
  }
};
// An entry of field Field and setter Setter, built by build.
template <auto Field, auto Setter, class Build>
TEntry<Field, Setter, Build> MakeEntry(const char* name, Build build) {
  static_assert(std::is_member_object_pointer_v<decltype(Field)>, "an entry names the field holding its value");
  return {name, build};
}

// A value as a type, so that two member pointers compare by the member they
// name (virtual member functions included).
template <auto V> struct TConstant {};

// The field and setter of an entry type.
template <class E> struct EntryOf;
// TEntry<Field, Setter, Build>'s.
template <auto Field, auto Setter, class Build> struct EntryOf<TEntry<Field, Setter, Build>> {
  static constexpr auto field = Field;    // The field.
  static constexpr auto setter = Setter;  // The setter, nullptr for an owned object.
};

// A boolean held in Field, set through Setter, left out at its default def.
template <auto Field, auto Setter>
auto Bool(const char* name, std::optional<bool> def = {}) {
  return MakeEntry<Field, Setter>(name, [=]<class T>() { return props::Bool<T, Field, Setter>(name, def); });
}
// A colour held in Field, set through Setter, default def.
template <auto Field, auto Setter>
auto Color(const char* name, std::optional<TColor> def = {}) {
  return MakeEntry<Field, Setter>(name, [=]<class T>() { return props::Color<T, Field, Setter>(name, def); });
}
// An enumeration held in Field whose values info names, default def.
template <auto Field, auto Setter>
auto Enum(const char* name, const TEnumInfo& info, std::optional<int> def = {}) {
  const TEnumInfo* names = &info;
  return MakeEntry<Field, Setter>(name, [=]<class T>() { return props::Enum<T, Field, Setter>(name, *names, def); });
}
// A Single held in Field; left out when 0, or with Stored (a member bool
// T::F() const) when Stored says so. Its setter (FW_SETTER) never stores a
// NaN, so its range is any other number unless range says less.
template <auto Field, auto Setter, auto Stored = nullptr>
auto Float(const char* name, std::optional<TValueRange> range = kAnyNumber) {
  return MakeEntry<Field, Setter>(name, [=]<class T>() { return props::Float<T, Field, Setter, Stored>(name, range); });
}
// A settings object held in Field, walked into by the reader.
template <auto Field>
auto Object(const char* name) {
  return MakeEntry<Field, nullptr>(name, [=]<class T>() { return props::Object<T, Field>(name); });
}
// A reference to another component held in Field, set through Setter.
template <auto Field, auto Setter>
auto Component(const char* name) {
  return MakeEntry<Field, Setter>(name, [=]<class T>() { return props::Component<T, Field, Setter>(name); });
}
// An event handler held in Field, set through Setter.
template <auto Field, auto Setter>
auto Event(const char* name) {
  return MakeEntry<Field, Setter>(name, [=]<class T>() { return props::Event<T, Field, Setter>(name); });
}

// The list type of Fields (its List()'s tuple).
template <class Fields> using ListOf = decltype(Fields::List());

// The published entries of Fields' list, in its order, for objects of class T.
template <class Fields, class T>
auto Rows() {
  return std::apply(
      [](const auto&... entry) { return std::array<TPropInfo, sizeof...(entry)>{entry.template Info<T>()...}; },
      Fields::List());
}

// The published table of Fields' list for the class whose fields it names,
// built on first use.
template <class Fields>
std::span<const TPropInfo> Table() {
  using First = std::tuple_element_t<0, ListOf<Fields>>;
  static const auto table = Rows<Fields, ClassOf<EntryOf<First>::field>>();
  return table;
}

// The index of the entry of list type L whose setter is Setter; a setter
// that no entry or several entries name does not compile.
template <class L, auto Setter>
constexpr size_t IndexOfSetter() {
  return []<class... E>(std::tuple<E...>*) {
    constexpr bool match[] = {false, std::is_same_v<TConstant<EntryOf<E>::setter>, TConstant<Setter>>...};
    static_assert((size_t(std::is_same_v<TConstant<EntryOf<E>::setter>, TConstant<Setter>>) + ... + 0) == 1,
                  "each setter is named by exactly one entry of its class's list");
    size_t at = 0;
    for (size_t i = 1; i <= sizeof...(E); ++i)
      if (match[i]) at = i - 1;
    return at;
  }(static_cast<L*>(nullptr));
}

// Whether value differs from held: for a Single, only when the two are
// ordered and unequal (a NaN on either side counts as equal).
template <class V>
bool Differs(const V& held, const V& value) {
  if constexpr (std::is_floating_point_v<V>) return held < value || held > value;
  else return held != value;
}

// Stores value in the field of the entry of list type L whose setter is
// Setter, when it differs from the held one (see Differs); true when stored.
template <class L, auto Setter, class T, class V>
bool Store(T& self, const V& value) {
  constexpr auto field = EntryOf<std::tuple_element_t<IndexOfSetter<L, Setter>(), L>>::field;
  static_assert(std::is_same_v<ValueOf<field>, V>, "a setter takes its field's type");
  auto& held = self.*field;
  if (!Differs(held, value)) return false;
  held = value;
  return true;
}

// Calls visit(TConstant<Field>, TConstant<Setter>) for each entry of list
// type L, in its order.
template <class L, class Visit>
void ForEachEntry(Visit visit) {
  [&]<class... E>(std::tuple<E...>*) {
    (visit(TConstant<EntryOf<E>::field>{}, TConstant<EntryOf<E>::setter>{}), ...);
  }(static_cast<L*>(nullptr));
}

// Assign's copy for class T whose values Fields lists: a source of T's class
// (or a subclass) has every value copied without the setters (an owned
// settings object through its Assign) and true is returned, for the caller
// to announce once, even when nothing differed; any other source, nil
// included, changes nothing and gives false.
template <class Fields, class T>
bool AssignFrom(T& self, TPersistent* source) {
  auto* from = dynamic_cast<T*>(source);
  if (!from) return false;
  ForEachEntry<ListOf<Fields>>([&]<auto Field, auto Setter>(TConstant<Field>, TConstant<Setter>) {
    using V = ValueOf<Field>;
    if constexpr (std::is_base_of_v<TPersistent, V>) (self.*Field).Assign(&(from->*Field));
    else self.*Field = from->*Field;
  });
  return true;
}

// Gives self every value of source that Fields lists through self's
// setters (each announcing its own change), an owned settings object
// through its Assign.
template <class Fields, class T>
void AssignThroughSetters(T& self, const T& source) {
  ForEachEntry<ListOf<Fields>>([&]<auto Field, auto Setter>(TConstant<Field>, TConstant<Setter>) {
    using V = ValueOf<Field>;
    if constexpr (std::is_base_of_v<TPersistent, V>) (self.*Field).Assign(const_cast<V*>(&(source.*Field)));
    else (self.*Setter)(source.*Field);
  });
}

// Calls visit(name, field) for each Single of Fields' list, in its order,
// with the entry's name and self's field (a class's custom float entries).
template <class Fields, class T, class Visit>
void ForEachSingle(T& self, Visit visit) {
  std::apply(
      [&](const auto&... entry) {
        auto one = [&]<class E>(const E& e) {
          constexpr auto field = EntryOf<E>::field;
          if constexpr (std::is_same_v<ValueOf<field>, Single>) visit(e.name, self.*field);
        };
        (one(entry), ...);
      },
      Fields::List());
}

}  // namespace fields

// Defines Setter, a setter class C declares, as the store of its entry in
// C's list (C::Fields): a value that differs from the held one is stored
// and announced with Announce() (see fields::Store).
#define FW_SETTER_ANNOUNCING(C, Setter, Announce)                                           \
  void C::Setter(::props::ArgOf<&C::Setter> value) {                                        \
    if (::fields::Store<::fields::ListOf<C::Fields>, &C::Setter>(*this, value)) Announce(); \
  }
// FW_SETTER_ANNOUNCING with Changed(), the settings objects' announcement.
#define FW_SETTER(C, Setter) FW_SETTER_ANNOUNCING(C, Setter, Changed)
