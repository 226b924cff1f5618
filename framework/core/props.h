// Builders for published-property table entries. Each takes the class and its
// getter and setter as template arguments and produces the entry, its kind
// and the accessors of that kind (TPropAccess, framework/core/object.h):
//   props::Bool<TOGLView, &TOGLView::Dithering, &TOGLView::SetDithering>("Dithering", true)
// In place of a getter an entry may name the field the value is held in
// (framework/core/field_props.h builds a settings class's entries so).
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <type_traits>
#include <utility>

#include "framework/core/object.h"

namespace props {

// The value type a setter takes, without const and reference.
template <class F> struct SetterArg;
// A setter void C::Set(A): its value type is A.
template <class C, class A> struct SetterArg<void (C::*)(A)> {
  using type = std::remove_cvref_t<A>;  // A without const and reference.
};
// The value type setter F takes.
template <auto F> using ArgOf = typename SetterArg<decltype(F)>::type;

// The value Get gives for o: Get is a getter (a member function) or the
// field itself (a data member).
template <auto Get, class T>
decltype(auto) Read(const T* o) {
  if constexpr (std::is_member_object_pointer_v<decltype(Get)>) return o->*Get;
  else return (o->*Get)();
}

// An ordinal entry of kind kind, left out at its default def; a set
// type with Bits/FromBits is stored as its bit mask. info names the values of
// an enum or the elements of a set.
template <class T, auto Get, auto Set>
TPropInfo Ordinal(const char* name, TPropKind kind, std::optional<int64_t> def,
                  const TEnumInfo* info = nullptr) {
  TPropInfo p{name, kind, def, info};
  p.access = TOrdinalAccess{
      [](const TObject* o) -> int64_t {
        auto v = Read<Get>(static_cast<const T*>(o));
        if constexpr (requires { v.Bits(); }) return int64_t(v.Bits());
        else return int64_t(v);
      },
      [](TObject* o, int64_t v) {
        using A = ArgOf<Set>;
        if constexpr (requires { A::FromBits(0u); })
          (static_cast<T*>(o)->*Set)(A::FromBits(uint32_t(v)));
        else if constexpr (std::is_same_v<A, bool>)
          (static_cast<T*>(o)->*Set)(v != 0);
        else
          (static_cast<T*>(o)->*Set)(static_cast<A>(v));
      }};
  return p;
}

// A 32-bit integer entry, left out at its default def; range: the values its
// setter takes, when it ignores or refuses others.
template <class T, auto Get, auto Set>
TPropInfo Int(const char* name, std::optional<int32_t> def = {}, std::optional<TValueRange> range = {}) {
  TPropInfo p = Ordinal<T, Get, Set>(name, TPropKind::Integer, def ? std::optional<int64_t>(*def) : std::nullopt);
  p.range = range;
  return p;
}
// A boolean entry, left out at its default def.
template <class T, auto Get, auto Set>
TPropInfo Bool(const char* name, std::optional<bool> def = {}) {
  return Ordinal<T, Get, Set>(name, TPropKind::Boolean, def ? std::optional<int64_t>(*def) : std::nullopt);
}
// A color entry, default def; stored by its name where it has one.
template <class T, auto Get, auto Set>
TPropInfo Color(const char* name, std::optional<TColor> def = {}) {
  return Ordinal<T, Get, Set>(name, TPropKind::Color, def ? std::optional<int64_t>(*def) : std::nullopt);
}
// An enumeration entry whose values info names, default def.
template <class T, auto Get, auto Set>
TPropInfo Enum(const char* name, const TEnumInfo& info, std::optional<int> def = {}) {
  return Ordinal<T, Get, Set>(name, TPropKind::Enum, def ? std::optional<int64_t>(*def) : std::nullopt, &info);
}
// A set entry whose elements are named by elements, default def (a bit mask).
template <class T, auto Get, auto Set>
TPropInfo SetOf(const char* name, const TEnumInfo& elements, std::optional<uint32_t> def = {}) {
  return Ordinal<T, Get, Set>(name, TPropKind::Set, def ? std::optional<int64_t>(*def) : std::nullopt, &elements);
}

// A single-precision float entry; left out when 0, or with Stored (a
// member bool T::F() const) when Stored says so; range: the values its
// setter takes, when it ignores or refuses others.
template <class T, auto Get, auto Set, auto Stored = nullptr>
TPropInfo Float(const char* name, std::optional<TValueRange> range = {}) {
  TFloatAccess a{[](const TObject* o) -> float { return Read<Get>(static_cast<const T*>(o)); },
                 [](TObject* o, float v) { (static_cast<T*>(o)->*Set)(v); }};
  if constexpr (!std::is_same_v<decltype(Stored), std::nullptr_t>)
    a.stored = [](const TObject* o) -> bool { return (static_cast<const T*>(o)->*Stored)(); };
  TPropInfo p{name, TPropKind::Single, std::nullopt};
  p.access = a;
  p.range = range;
  return p;
}

// A string entry; always written, or with Stored (a member bool T::F()
// const) when Stored says so.
template <class T, auto Get, auto Set, auto Stored = nullptr>
TPropInfo String(const char* name) {
  TStringAccess a{[](const TObject* o) -> std::string { return Read<Get>(static_cast<const T*>(o)); },
                  [](TObject* o, const std::string& v) { (static_cast<T*>(o)->*Set)(v); }};
  if constexpr (!std::is_same_v<decltype(Stored), std::nullptr_t>)
    a.stored = [](const TObject* o) -> bool { return (static_cast<const T*>(o)->*Stored)(); };
  TPropInfo p{name, TPropKind::String, std::nullopt};
  p.access = a;
  return p;
}

// A settings object owned by T (Get: its getter, or the field holding it).
// The reader walks into it by name; the setter (Assign) is used when a whole
// object is assigned in code.
template <class T, auto Get>
TPropInfo Object(const char* name) {
  constexpr bool kField = std::is_member_object_pointer_v<decltype(Get)>;
  using R = std::remove_cvref_t<std::remove_pointer_t<decltype(Read<Get>(std::declval<const T*>()))>>;
  TPropInfo p{name, TPropKind::Object, std::nullopt};
  p.classInfo = &R::StaticClass();
  p.access = TObjectAccess{[](const TObject* o) -> TPersistent* {
    // An owned object is held mutable: the const view hands it out.
    if constexpr (kField) return const_cast<R*>(&(static_cast<const T*>(o)->*Get));
    else return (static_cast<const T*>(o)->*Get)();
  }};
  return p;
}

// A reference to another component; setting a component of the wrong class
// is refused by the reader before the setter runs.
template <class T, auto Get, auto Set>
TPropInfo Component(const char* name) {
  using A = std::remove_pointer_t<ArgOf<Set>>;
  TPropInfo p{name, TPropKind::Component, std::nullopt};
  p.classInfo = &A::StaticClass();
  p.access = TComponentAccess{
      [](const TObject* o) -> TComponent* { return Read<Get>(static_cast<const T*>(o)); },
      [](TObject* o, TComponent* c) { (static_cast<T*>(o)->*Set)(dynamic_cast<A*>(c)); }};
  return p;
}

// An event entry: the handler is stored as the name of the root's published
// method; the setter's event type gives the shape it must have.
template <class T, auto Get, auto Set>
TPropInfo Event(const char* name) {
  using E = ArgOf<Set>;
  TPropInfo p{name, TPropKind::Event, std::nullopt};
  p.eventType = TEventTypeName<E>::value;
  p.access = TEventAccess{[](const TObject* o) -> TMethod { return Read<Get>(static_cast<const T*>(o)).ToMethod(); },
                          [](TObject* o, TMethod m) { (static_cast<T*>(o)->*Set)(E::FromMethod(m)); }};
  return p;
}

// A published field of form class T.
template <class T, auto Field>
TFieldInfo FieldOf(const char* name) {
  using F = std::remove_pointer_t<std::remove_cvref_t<decltype(std::declval<T*>()->*Field)>>;
  return TFieldInfo{name, &F::StaticClass(),
                    [](TObject* form, TComponent* c) { static_cast<T*>(form)->*Field = dynamic_cast<F*>(c); },
                    [](const TObject* form) -> TComponent* { return static_cast<const T*>(form)->*Field; }};
}

// The event type whose handlers have the shape of member function type F.
template <class F> struct EventOfMember;
// A member void C::F(Args...): TEvent<Args...>.
template <class C, class... Args> struct EventOfMember<void (C::*)(Args...)> {
  using type = TEvent<Args...>;  // The event type.
};

// A published method of class T with the shape of event type E.
template <class E, class T, auto Member>
TMethodInfo MethodOf(const char* name) {
  return TMethodInfo{name, TEventTypeName<E>::value,
                     reinterpret_cast<TMethod::Code>(&E::template Thunk<T, Member>)};
}

// A published method of class T, its event type given by its parameters: a
// member void T::F(Args...) has the shape of TEvent<Args...>.
template <class T, auto Member>
TMethodInfo MethodOf(const char* name) {
  using E = typename EventOfMember<decltype(Member)>::type;
  return MethodOf<E, T, Member>(name);
}

// A form's published field entry, named by the field's identifier:
// FW_FIELD(TForm1, GL1) for the member TForm1::GL1.
#define FW_FIELD(T, field) ::props::FieldOf<T, &T::field>(#field)
// A form's published method entry, named by the method's identifier:
// FW_METHOD(TForm1, FormCreate) for the member TForm1::FormCreate.
#define FW_METHOD(T, method) ::props::MethodOf<T, &T::method>(#method)

// The entries of each part in turn: a class's table built from shared parts.
template <size_t... N>
std::array<TPropInfo, (N + ...)> Join(const std::array<TPropInfo, N>&... parts) {
  std::array<TPropInfo, (N + ...)> all{};
  size_t at = 0;
  ((std::copy(parts.begin(), parts.end(), all.begin() + at), at += N), ...);
  return all;
}

}  // namespace props
