// Real input for tests: a private Xvfb, a shown form with three views (A and
// B with TabStop, C without) and a log of every key, wheel, crossing, focus
// and button event they and the form deliver, with the keyboard and pointer
// driven through the XTEST extension as a user would drive them.
// Needs: Xvfb with XTEST (its default), libXtst.
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "tests/gl/gl_fixture.h"
#include "tests/support/x_probe.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace xtest {

inline std::string NameOf(TObject* sender) { return static_cast<TComponent*>(sender)->Name(); }

inline std::string ShiftText(TShiftState s) {
  static const char* const names[] = {"Shift", "Alt", "Ctrl", "Left", "Right", "Middle", "Double"};
  std::string out;
  for (int i = 0; i <= int(ssDouble); ++i)
    if (s.Contains(TShiftStateItem(i))) out += std::string(out.empty() ? " " : "+") + names[i];
  return out;
}

// One line per delivered event: "A down 37 Shift", "A press a", "Form wheel 120 @8,9".
class EventLog : public TObject {
 public:
  std::vector<std::string> lines;
  TKey stopKey = 0;          // a key-down handler sets this key to 0
  std::string stopAt;        // ... in this control's handler
  std::string handleWheelAt;  // this control's wheel handler sets Handled

  void KeyDown(TObject* s, TKey& key, TShiftState sh) {
    lines.push_back(NameOf(s) + " down " + std::to_string(key) + ShiftText(sh));
    if (key == stopKey && NameOf(s) == stopAt) key = 0;
  }
  void KeyUp(TObject* s, TKey& key, TShiftState sh) {
    lines.push_back(NameOf(s) + " up " + std::to_string(key) + ShiftText(sh));
  }
  void Typed(TObject* s, std::string& text) { lines.push_back(NameOf(s) + " press " + text); }
  void Wheel(TObject* s, TShiftState sh, int delta, TPoint pos, bool& handled) {
    WheelLine(s, "wheel", sh, delta, pos, handled);
  }
  void HWheel(TObject* s, TShiftState sh, int delta, TPoint pos, bool& handled) {
    WheelLine(s, "hwheel", sh, delta, pos, handled);
  }
  void MouseIn(TObject* s) { lines.push_back(NameOf(s) + " mouse-in"); }
  void MouseOut(TObject* s) { lines.push_back(NameOf(s) + " mouse-out"); }
  void Focus(TObject* s) { lines.push_back(NameOf(s) + " focus"); }
  void Unfocus(TObject* s) { lines.push_back(NameOf(s) + " unfocus"); }
  void Down(TObject* s, TMouseButton b, TShiftState, int, int) {
    lines.push_back(NameOf(s) + " button-down " + std::to_string(int(b)));
  }
  void Up(TObject* s, TMouseButton b, TShiftState sh, int, int) {
    lines.push_back(NameOf(s) + " button-up " + std::to_string(int(b)) + ShiftText(sh));
  }
  void Click(TObject* s) { lines.push_back(NameOf(s) + " click"); }
  // Motion is logged only for the marker position.
  void Move(TObject* s, TShiftState, int x, int y) {
    if (x == 999 && y == 999) lines.push_back(NameOf(s) + " marker");
  }

  void Attach(TWinControl* c) {
    c->SetOnKeyDown(TKeyEvent::Bind<&EventLog::KeyDown>(this));
    c->SetOnKeyUp(TKeyEvent::Bind<&EventLog::KeyUp>(this));
    c->SetOnKeyPress(TKeyPressEvent::Bind<&EventLog::Typed>(this));
    c->SetOnMouseWheel(TMouseWheelEvent::Bind<&EventLog::Wheel>(this));
    c->SetOnMouseWheelHorz(TMouseWheelEvent::Bind<&EventLog::HWheel>(this));
    c->SetOnMouseEnter(TNotifyEvent::Bind<&EventLog::MouseIn>(this));
    c->SetOnMouseLeave(TNotifyEvent::Bind<&EventLog::MouseOut>(this));
    c->SetOnEnter(TNotifyEvent::Bind<&EventLog::Focus>(this));
    c->SetOnExit(TNotifyEvent::Bind<&EventLog::Unfocus>(this));
    c->SetOnMouseDown(TMouseEvent::Bind<&EventLog::Down>(this));
    c->SetOnMouseUp(TMouseEvent::Bind<&EventLog::Up>(this));
    c->SetOnClick(TNotifyEvent::Bind<&EventLog::Click>(this));
    c->SetOnMouseMove(TMouseMoveEvent::Bind<&EventLog::Move>(this));
  }

 private:
  void WheelLine(TObject* s, const char* what, TShiftState sh, int delta, TPoint pos, bool& handled) {
    lines.push_back(NameOf(s) + " " + what + " " + std::to_string(delta) + " @" + std::to_string(pos.X) + "," +
                    std::to_string(pos.Y) + ShiftText(sh));
    if (NameOf(s) == handleWheelAt) handled = true;
  }
};

using Lines = std::vector<std::string>;

class Rig {
 public:
  Rig() {
    form = scene.form;
    form->SetName("Form");
    a = scene.view;
    b = scene.AddView(80, 8);
    c = scene.AddView(8, 70);
    a->SetName("A");
    b->SetName("B");
    c->SetName("C");
    a->SetTabStop(true);
    b->SetTabStop(true);
    for (TWinControl* w : {static_cast<TWinControl*>(form), static_cast<TWinControl*>(a),
                           static_cast<TWinControl*>(b), static_cast<TWinControl*>(c)})
      log.Attach(w);
    int major = 0, minor = 0, event = 0, error = 0;
    ok = x.Ok() && XTestQueryExtension(x.Dpy(), &event, &error, &major, &minor);
    EXPECT_TRUE(ok) << "no XTEST on the server";
    EXPECT_TRUE(scene.Show());
    EXPECT_TRUE(scene.PumpUntil([&] { return b->paints > 0 && c->paints > 0; }));
    // The form has the keyboard focus, as a window manager would give it.
    XSetInputFocus(x.Dpy(), Window(form->Handle()), RevertToParent, CurrentTime);
    XSync(x.Dpy(), False);
    Drain();
  }

  // Presses or releases the key that carries sym, with Shift when sym is
  // on the key's shifted level.
  void Key(KeySym sym, bool press) {
    KeyCode code = XKeysymToKeycode(x.Dpy(), sym);
    ASSERT_NE(code, 0) << "no key for keysym " << sym;
    bool shifted = XkbKeycodeToKeysym(x.Dpy(), code, 0, 0) != sym && XkbKeycodeToKeysym(x.Dpy(), code, 0, 1) == sym;
    KeyCode shift = XKeysymToKeycode(x.Dpy(), XK_Shift_L);
    if (shifted && press) XTestFakeKeyEvent(x.Dpy(), shift, True, CurrentTime);
    XTestFakeKeyEvent(x.Dpy(), code, press, CurrentTime);
    if (shifted && !press) XTestFakeKeyEvent(x.Dpy(), shift, False, CurrentTime);
  }
  void Tap(KeySym sym) {
    Key(sym, true);
    Key(sym, false);
  }
  // Holds modifier while tapping sym.
  void TapWith(KeySym modifier, KeySym sym) {
    Key(modifier, true);
    Tap(sym);
    Key(modifier, false);
  }
  // Moves the pointer to (px, py) of control's window.
  void MoveTo(TWinControl* control, int px, int py) {
    int rx = 0, ry = 0;
    Window child;
    XTranslateCoordinates(x.Dpy(), Window(control->Handle()), DefaultRootWindow(x.Dpy()), px, py, &rx, &ry, &child);
    XTestFakeMotionEvent(x.Dpy(), 0, rx, ry, CurrentTime);
  }
  void Button(unsigned button, bool press) { XTestFakeButtonEvent(x.Dpy(), button, press, CurrentTime); }
  void Notch(unsigned button) {
    Button(button, true);
    Button(button, false);
  }

  // Waits until the application has handled everything sent so far: a
  // marker motion sent to the form after the server has taken the fake input
  // arrives behind it. Returns the log up to the marker; what came after it
  // (events the application's own requests caused meanwhile, such as a
  // crossing when a window under the pointer goes) stays for the next call.
  Lines Drain() {
    XSync(x.Dpy(), False);
    x.SendMotion(Window(form->Handle()), 999, 999);
    XFlush(x.Dpy());
    auto marker = [&] { return std::find(log.lines.begin(), log.lines.end(), "Form marker"); };
    bool seen = scene.PumpUntil([&] { return marker() != log.lines.end(); });
    EXPECT_TRUE(seen) << "the marker did not arrive";
    if (!seen) return std::exchange(log.lines, {});
    auto at = marker();
    Lines before(log.lines.begin(), at);
    log.lines.erase(log.lines.begin(), at + 1);
    return before;
  }

  PrivateDisplay server;
  GLScene scene;
  xprobe::XProbe x{server.server.Display()};
  bool ok = false;
  EventLog log;
  TForm* form = nullptr;
  TCountingView* a = nullptr;
  TCountingView* b = nullptr;
  TCountingView* c = nullptr;
};

}  // namespace xtest
