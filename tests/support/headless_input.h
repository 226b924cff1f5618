// Driving a program on the headless backend (OGLVIEW_PLATFORM=headless) from
// a test: an application with a form, events put in the backend's queue as
// the window system would deliver them (buttons and motion to a control's
// window, keys and focus to its form's), the clock moved on, and the loop run
// until everything queued is handled and painted. Deterministic: nothing
// waits on real time. Needs: the backend chosen before the application opens
// the platform (the headless suite's CTest environment sets it).
#pragma once

#include <memory>
#include <string>

#include "framework/core/fpu.h"
#include "framework/windowing/forms.h"
#include "framework/windowing/message_loop.h"
#include "platform/headless/headless.h"

namespace headless_input {

// An application on the headless backend with a form of the given size.
class App {
 public:
  explicit App(int width = 200, int height = 150) {
    Set8087CW(kDefault8087CW);
    app_ = std::make_unique<TApplication>();
    app_->Initialize();
    form = new TForm(app_.get());
    form->SetBounds(0, 0, width, height);
  }
  ~App() { app_.reset(); }
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  TForm* form = nullptr;

 private:
  std::unique_ptr<TApplication> app_;
};

inline platform::Event At(platform::EventType type, TWinControl* c, int x, int y, uint32_t shift) {
  platform::Event ev;
  ev.type = type;
  ev.window = c->Handle();
  ev.x = x, ev.y = y, ev.shift = shift;
  return ev;
}

// A press and a release of button (0 left, 1 right, 2 middle) at x, y in
// c's window; shift is the state before each, as the window system reports it.
inline void Press(TWinControl* c, int button, int x, int y, uint32_t shift = 0) {
  platform::Event ev = At(platform::EventType::buttonDown, c, x, y, shift);
  ev.button = button;
  platform::headless::PostEvent(ev);
}
inline void Release(TWinControl* c, int button, int x, int y, uint32_t shift = 0) {
  platform::Event ev = At(platform::EventType::buttonUp, c, x, y, shift);
  ev.button = button;
  platform::headless::PostEvent(ev);
}
inline void Click(TWinControl* c, int x = 2, int y = 2) {
  Press(c, 0, x, y);
  Release(c, 0, x, y, platform::shiftLeft);
}
// A key down (with the text it types) and up, to the form of c.
inline void Key(TWinControl* form, TKey key, const std::string& text = "", uint32_t shift = 0) {
  platform::Event ev = At(platform::EventType::keyDown, form, 0, 0, shift);
  ev.key = key;
  ev.text = text;
  platform::headless::PostEvent(ev);
  ev.type = platform::EventType::keyUp;
  ev.text.clear();
  platform::headless::PostEvent(ev);
}
// The window system giving the form's window the keyboard focus, or taking it.
inline void Focus(TWinControl* form, bool in = true) {
  platform::headless::PostEvent(At(in ? platform::EventType::focusIn : platform::EventType::focusOut, form, 0, 0, 0));
}
// A window manager moving or sizing the form's window.
inline void Configure(TWinControl* c, int x, int y, int width, int height) {
  platform::Event ev = At(platform::EventType::configure, c, x, y, 0);
  ev.width = width, ev.height = height;
  platform::headless::PostEvent(ev);
}

// Runs passes until nothing is queued, and one more that paints.
inline void Settle() {
  for (int i = 0; i < 10000 && platform::EventsPending(); ++i) message_loop::Pass(false);
  message_loop::Pass(false);
}
// Moves the clock on by milliseconds and runs one pass.
inline void Advance(int milliseconds) {
  platform::headless::AdvanceClock(int64_t(milliseconds) * 1000);
  message_loop::Pass(false);
}

}  // namespace headless_input
