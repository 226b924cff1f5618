// Method references: a target object and a routine, bound without allocation.
// An event can be empty, compared, and named by the stream writer, which looks
// its routine up in the target class's published-method table.
#pragma once

#include <cstddef>
#include <functional>
#include <utility>

#include "platform/export.h"

class TObject;

// The type-erased form of any event, as the property tables carry it.
struct OGLVIEW_API TMethod {
  // The routine, of its real type cast away.
  using Code = void (*)();
  // The target object.
  TObject* data = nullptr;
  // The routine called with the target.
  Code code = nullptr;
  // The same target and routine.
  bool operator==(const TMethod&) const = default;
  // Whether there is a routine.
  explicit operator bool() const { return code != nullptr; }
};

// An event whose handlers take Args (the sender first): a target and a
// routine, copied as a value.
template <class... Args>
class OGLVIEW_API TEvent {
 public:
  // The routine: called with the target, then the event's arguments.
  using Code = void (*)(TObject* self, Args...);

  // An empty event: calling it does nothing.
  constexpr TEvent() = default;
  // The event that calls code with data.
  constexpr TEvent(TObject* data, Code code) : data_(data), code_(code) {}

  // TEvent::Bind<&TMyForm::Handler>(form): a handler that calls form->Handler(...).
  template <auto Member, class T>
  static TEvent Bind(T* object) {
    return TEvent(object, &Thunk<T, Member>);
  }
  // The routine that Bind<Member> uses for class T; published-method tables
  // store it so that binding by name and naming a bound handler agree.
  template <class T, auto Member>
  static void Thunk(TObject* self, Args... args) {
    (static_cast<T*>(self)->*Member)(std::forward<Args>(args)...);
  }

  // Whether a handler is bound.
  explicit operator bool() const { return code_ != nullptr; }
  // Calls the handler, if any.
  void operator()(Args... args) const {
    if (code_) code_(data_, std::forward<Args>(args)...);
  }
  // The same target and routine.
  bool operator==(const TEvent&) const = default;

  // The target object.
  TObject* Data() const { return data_; }
  // The routine.
  Code CodePtr() const { return code_; }
  // The event in its type-erased form.
  TMethod ToMethod() const { return {data_, reinterpret_cast<TMethod::Code>(code_)}; }
  // The event of a type-erased method of this event's shape.
  static TEvent FromMethod(TMethod m) { return TEvent(m.data, reinterpret_cast<Code>(m.code)); }

 private:
  TObject* data_ = nullptr;
  Code code_ = nullptr;
};

// The plain event: its handler gets the sender only.
using TNotifyEvent = TEvent<TObject*>;

// A hash of an event's target and routine, for sets of events (a camera's
// change listeners).
template <class E>
struct OGLVIEW_API TEventHash {
  // Mixes the hashes of the target and of the routine.
  size_t operator()(const E& e) const {
    return std::hash<TObject*>()(e.Data()) * 31 + std::hash<typename E::Code>()(e.CodePtr());
  }
};

// The name of each event type, used to check that a handler bound by name
// has the event's shape.
template <class E> struct TEventTypeName;
// TNotifyEvent's name.
template <> struct TEventTypeName<TNotifyEvent> {
  // The type's name.
  static constexpr const char* value = "TNotifyEvent";
};
