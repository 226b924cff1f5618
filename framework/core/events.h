// Method references: a target object and a routine, bound without allocation.
// An event can be empty, compared, and named by the stream writer, which looks
// its routine up in the target class's published-method table.
#pragma once

#include <utility>

class TObject;

// The type-erased form of any event, as the property tables carry it.
struct TMethod {
  using Code = void (*)();
  TObject* data = nullptr;
  Code code = nullptr;
  bool operator==(const TMethod&) const = default;
  explicit operator bool() const { return code != nullptr; }
};

template <class... Args>
class TEvent {
 public:
  using Code = void (*)(TObject* self, Args...);

  constexpr TEvent() = default;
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

  explicit operator bool() const { return code_ != nullptr; }
  void operator()(Args... args) const {
    if (code_) code_(data_, std::forward<Args>(args)...);
  }
  bool operator==(const TEvent&) const = default;

  TObject* Data() const { return data_; }
  Code CodePtr() const { return code_; }
  TMethod ToMethod() const { return {data_, reinterpret_cast<TMethod::Code>(code_)}; }
  static TEvent FromMethod(TMethod m) { return TEvent(m.data, reinterpret_cast<Code>(m.code)); }

 private:
  TObject* data_ = nullptr;
  Code code_ = nullptr;
};

using TNotifyEvent = TEvent<TObject*>;

// The name of each event type, used to check that a handler bound by name
// has the event's shape.
template <class E> struct TEventTypeName;
template <> struct TEventTypeName<TNotifyEvent> {
  static constexpr const char* value = "TNotifyEvent";
};
