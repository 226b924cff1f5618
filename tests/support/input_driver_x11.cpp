// The X11 input driver: XTEST input and XSendEvent from a connection of its
// own (see input_driver.h).
// Needs: an X server with XTEST (Xvfb has it), libXtst.
#include "tests/support/input_driver.h"
#include "tests/support/native_window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/support/x_probe.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace input {

namespace {
KeySym Sym(Key k) {
  // Indexed by the value of Key, so the order must follow that enum; the assertion below checks
  // only the count.
  static const KeySym syms[] = {
      XK_a, XK_A, XK_e, XK_q, XK_x, XK_7, XK_exclam,
      XK_Left, XK_Up, XK_Right, XK_Down, XK_Home, XK_End, XK_Prior, XK_Next, XK_Insert, XK_Delete,
      XK_F1, XK_F12, XK_Return, XK_Escape, XK_BackSpace, XK_space, XK_Tab, XK_plus, XK_minus, XK_KP_Add,
      XK_KP_Subtract, XK_Shift_L, XK_Control_L, XK_Alt_L, XK_Cyrillic_zhe,
  };
  static_assert(sizeof syms / sizeof syms[0] == size_t(Key::cyrillicZhe) + 1);
  return syms[int(k)];
}

unsigned XButton(Button b) {
  // X numbers the middle button 2 and the right one 3, while Button lists right before middle.
  static const unsigned buttons[] = {Button1, Button3, Button2};
  return buttons[int(b)];
}

unsigned XState(uint32_t s) {
  unsigned state = 0;
  if (s & platform::shiftShift) state |= ShiftMask;
  if (s & platform::shiftCtrl) state |= ControlMask;
  // Takes Alt to be on Mod1, its usual place in an X modifier map.
  if (s & platform::shiftAlt) state |= Mod1Mask;
  if (s & platform::shiftLeft) state |= Button1Mask;
  if (s & platform::shiftRight) state |= Button3Mask;
  if (s & platform::shiftMiddle) state |= Button2Mask;
  return state;
}
}  // namespace

// Holds the driver's one connection. Input, sent events and markers all go through it, which is
// what keeps them in order.
struct Driver::Impl {
  explicit Impl(const std::string& display) : x(display) {}
  Display* Dpy() { return x.Dpy(); }

  // A key code with no symbols on it.
  KeyCode SpareKeycode() {
    int min = 0, max = 0, per = 0;
    XDisplayKeycodes(Dpy(), &min, &max);
    KeySym* map = XGetKeyboardMapping(Dpy(), KeyCode(min), max - min + 1, &per);
    KeyCode found = 0;
    // Searches from the highest code down. The map has per symbols for each key code: with min = 8
    // and per = 7, code 10 owns entries 14 to 20. The result 0 means that no key is free, since X
    // key codes start at 8.
    for (int k = max; k >= min && !found; --k) {
      bool empty = true;
      for (int i = 0; i < per; ++i) empty = empty && map[(k - min) * per + i] == NoSymbol;
      if (empty) found = KeyCode(k);
    }
    XFree(map);
    return found;
  }

  void TypeOnSpareKey(KeySym sym, const std::function<void()>& settle) {
    KeyCode spare = SpareKeycode();
    ASSERT_NE(spare, 0);
    // The same symbol on both levels, so that it comes out with or without Shift. It stays on the
    // key afterwards, so the next call takes another spare code.
    KeySym both[2] = {sym, sym};
    XChangeKeyboardMapping(Dpy(), spare, 2, both, 1);
    // The server must have the new map before settle lets the application read it; otherwise the
    // key could still be looked up in the old map, where it has no symbol.
    XSync(Dpy(), False);
    settle();
    XTestFakeKeyEvent(Dpy(), spare, True, CurrentTime);
    XTestFakeKeyEvent(Dpy(), spare, False, CurrentTime);
  }

  xprobe::XProbe x;
};

Driver::Driver(const std::string& display) : impl_(std::make_unique<Impl>(display)) {}
Driver::~Driver() = default;

bool Driver::Ok() const {
  int major = 0, minor = 0, event = 0, error = 0;
  // The connection is tested first, so that the extension is asked for only when there is a
  // display to ask.
  return impl_->x.Ok() && XTestQueryExtension(impl_->Dpy(), &event, &error, &major, &minor);
}
std::string Driver::Missing() const { return "no XTEST on the server"; }
bool Driver::UnderWine() { return false; }

void Driver::FocusForm(platform::WindowId form) {
  XSetInputFocus(impl_->Dpy(), probe::NativeWindow<Window>(form), RevertToParent, CurrentTime);
}
void Driver::DropFocus() { XSetInputFocus(impl_->Dpy(), None, RevertToNone, CurrentTime); }

void Driver::Press(Key k, bool press) {
  Display* d = impl_->Dpy();
  KeySym sym = Sym(k);
  KeyCode code = XKeysymToKeycode(d, sym);
  ASSERT_NE(code, 0) << "no key for keysym " << sym;
  // True when the symbol is on the second level only. On a US layout exclam shares a key with 1
  // and needs Shift, while a is on the first level and does not.
  bool shifted = XkbKeycodeToKeysym(d, code, 0, 0) != sym && XkbKeycodeToKeysym(d, code, 0, 1) == sym;
  KeyCode shift = XKeysymToKeycode(d, XK_Shift_L);
  if (shifted && press) XTestFakeKeyEvent(d, shift, True, CurrentTime);
  XTestFakeKeyEvent(d, code, press, CurrentTime);
  if (shifted && !press) XTestFakeKeyEvent(d, shift, False, CurrentTime);
}

void Driver::Hold(Key k, int ms) {
  // Both times are in milliseconds: repeating starts after 50 and goes on every 20. The setting
  // belongs to the server's keyboard, not to this connection.
  ASSERT_TRUE(XkbSetAutoRepeatRate(impl_->Dpy(), XkbUseCoreKbd, 50, 20));
  XSync(impl_->Dpy(), False);
  Press(k, true);
  // Sends the press out before the sleep. Left in Xlib's buffer, it would reach the server only
  // afterwards and the key would not be held at all. The key is still down on return.
  XSync(impl_->Dpy(), False);
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void Driver::TypeForeign(Key k, const std::function<void()>& settle) { impl_->TypeOnSpareKey(Sym(k), settle); }

std::string Driver::TypeDeadAcute(const std::function<void()>& settle) {
  impl_->TypeOnSpareKey(XK_dead_acute, settle);
  return {};
}

void Driver::MoveTo(platform::WindowId w, int px, int py) {
  int rx = 0, ry = 0;
  Window child;
  XTranslateCoordinates(impl_->Dpy(), probe::NativeWindow<Window>(w), DefaultRootWindow(impl_->Dpy()), px, py, &rx, &ry, &child);
  MoveToScreen(rx, ry);
}
void Driver::MoveToScreen(int sx, int sy) { XTestFakeMotionEvent(impl_->Dpy(), 0, sx, sy, CurrentTime); }
void Driver::Press(Button b, bool press) { XTestFakeButtonEvent(impl_->Dpy(), XButton(b), press, CurrentTime); }
void Driver::Notch(Wheel w) {
  static const unsigned buttons[] = {Button4, Button5, 6, 7};
  XTestFakeButtonEvent(impl_->Dpy(), buttons[int(w)], True, CurrentTime);
  XTestFakeButtonEvent(impl_->Dpy(), buttons[int(w)], False, CurrentTime);
}

void Driver::SendButton(platform::WindowId w, bool press, Button b, int px, int py, uint32_t shift) {
  EXPECT_TRUE(impl_->x.SendButton(probe::NativeWindow<Window>(w), press, XButton(b), px, py, XState(shift)));
}
void Driver::SendMotion(platform::WindowId w, int px, int py, uint32_t shift) {
  EXPECT_TRUE(impl_->x.SendMotion(probe::NativeWindow<Window>(w), px, py, XState(shift)));
}
void Driver::SendWheelButtons(platform::WindowId w, int px, int py) {
  for (unsigned wheel : {Button4, Button5})
    for (bool press : {true, false}) EXPECT_TRUE(impl_->x.SendButton(probe::NativeWindow<Window>(w), press, wheel, px, py));
}

void Driver::SendCloseRequest(platform::WindowId form) {
  EXPECT_TRUE(impl_->x.SendCloseRequest(probe::NativeWindow<Window>(form)));
  XFlush(impl_->Dpy());
}

void Driver::SendMarker(platform::WindowId form) {
  XSync(impl_->Dpy(), False);
  impl_->x.SendMotion(probe::NativeWindow<Window>(form), 999, 999);
  XFlush(impl_->Dpy());
}
bool Driver::Settle(const std::function<void()>&) { return true; }

}  // namespace input
