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
// entry's setter (a virtual one is dispatched). Assign copies every value of
// the list without the setters, an owned object through its own Assign.
// Needs the classes to be TObjects with a protected Changed().
#pragma once

#include <cstddef>
#include <optional>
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

// One entry of a list: the published entry, and, as its type, the field the
// value is held in and the setter that stores it (nullptr for an owned
// object, which has none).
template <auto Field, auto Setter>
struct OGLVIEW_API TEntry {
  TPropInfo info;  // The published entry.
};

// A boolean held in Field, set through Setter, left out at its default def.
template <auto Field, auto Setter>
TEntry<Field, Setter> Bool(const char* name, std::optional<bool> def = {}) {
  return {props::Bool<ClassOf<Field>, Field, Setter>(name, def)};
}
// A colour held in Field, set through Setter, default def.
template <auto Field, auto Setter>
TEntry<Field, Setter> Color(const char* name, std::optional<TColor> def = {}) {
  return {props::Color<ClassOf<Field>, Field, Setter>(name, def)};
}
// An enumeration held in Field whose values info names, default def.
template <auto Field, auto Setter>
TEntry<Field, Setter> Enum(const char* name, const TEnumInfo& info, std::optional<int> def = {}) {
  return {props::Enum<ClassOf<Field>, Field, Setter>(name, info, def)};
}
// A Single held in Field; left out when 0, or with Stored (a member bool
// T::F() const) when Stored says so. Its setter (FW_SETTER) never stores a
// NaN, so its range is any other number unless range says less.
template <auto Field, auto Setter, auto Stored = nullptr>
TEntry<Field, Setter> Float(const char* name, std::optional<TValueRange> range = kAnyNumber) {
  return {props::Float<ClassOf<Field>, Field, Setter, Stored>(name, range)};
}
// A settings object held in Field, walked into by the reader.
template <auto Field>
TEntry<Field, nullptr> Object(const char* name) {
  return {props::Object<ClassOf<Field>, Field>(name)};
}

// The list type of Fields (its List()'s tuple).
template <class Fields> using ListOf = decltype(Fields::List());

// The published table of Fields' list, in its order, built on first use.
template <class Fields>
std::span<const TPropInfo> Table() {
  static const auto table = std::apply(
      [](const auto&... entry) { return std::array<TPropInfo, sizeof...(entry)>{entry.info...}; }, Fields::List());
  return table;
}

// A value as a type, so that two member pointers compare by the member they
// name (virtual member functions included).
template <auto V> struct TConstant {};

// The field of an entry type.
template <class E> struct EntryField;
// TEntry<Field, Setter>'s.
template <auto Field, auto Setter> struct EntryField<TEntry<Field, Setter>> {
  static constexpr auto value = Field;  // The field.
};

// The index of the entry of list type L whose setter is Setter; a setter
// that no entry or several entries name does not compile.
template <class L, auto Setter>
constexpr size_t IndexOfSetter() {
  return []<auto... F, auto... S>(std::tuple<TEntry<F, S>...>*) {
    constexpr bool match[] = {false, std::is_same_v<TConstant<S>, TConstant<Setter>>...};
    static_assert((size_t(std::is_same_v<TConstant<S>, TConstant<Setter>>) + ... + 0) == 1,
                  "each setter is named by exactly one entry of its class's list");
    size_t at = 0;
    for (size_t i = 1; i <= sizeof...(S); ++i)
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
  constexpr auto field = EntryField<std::tuple_element_t<IndexOfSetter<L, Setter>(), L>>::value;
  static_assert(std::is_same_v<ValueOf<field>, V>, "a setter takes its field's type");
  auto& held = self.*field;
  if (!Differs(held, value)) return false;
  held = value;
  return true;
}

// Copies every value of list type L from from into to: an owned settings
// object through its Assign, any other value by assignment.
template <class L, class T>
void CopyAll(T& to, const T& from) {
  []<auto... F, auto... S>(T& t, const T& f, std::tuple<TEntry<F, S>...>*) {
    auto copy = [&]<auto Field>(TConstant<Field>) {
      using V = ValueOf<Field>;
      if constexpr (std::is_base_of_v<TPersistent, V>) (t.*Field).Assign(const_cast<V*>(&(f.*Field)));
      else t.*Field = f.*Field;
    };
    (copy(TConstant<F>{}), ...);
  }(to, from, static_cast<L*>(nullptr));
}

// Assign's copy for class T whose values Fields lists: a source of T's class
// (or a subclass) has every value copied (CopyAll) and true is returned, for
// the caller to announce once, even when nothing differed; any other source,
// nil included, changes nothing and gives false.
template <class Fields, class T>
bool AssignFrom(T& self, TPersistent* source) {
  auto* from = dynamic_cast<T*>(source);
  if (!from) return false;
  CopyAll<ListOf<Fields>>(self, *from);
  return true;
}

// Calls visit(name, field) for each Single of Fields' list, in its order,
// with the entry's name and self's field (a class's custom float entries).
template <class Fields, class T, class Visit>
void ForEachSingle(T& self, Visit visit) {
  std::apply(
      [&]<auto... F, auto... S>(const TEntry<F, S>&... entry) {
        auto one = [&]<auto Field>(const TPropInfo& info, TConstant<Field>) {
          if constexpr (std::is_same_v<ValueOf<Field>, Single>) visit(info.name, self.*Field);
        };
        (one(entry.info, TConstant<F>{}), ...);
      },
      Fields::List());
}

}  // namespace fields

// Defines Setter, a setter class C declares, as the store of its entry in
// C's list (C::Fields): a value that differs from the held one is stored
// and announced with Changed() (see fields::Store).
#define FW_SETTER(C, Setter)                                                               \
  void C::Setter(::props::ArgOf<&C::Setter> value) {                                       \
    if (::fields::Store<::fields::ListOf<C::Fields>, &C::Setter>(*this, value)) Changed(); \
  }
