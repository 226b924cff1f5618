// Real input for tests: a shown form with three views (A and B with
// TabStop, C without) and a log of every key, wheel, crossing, focus, button
// and click event they and the form deliver, with the keyboard and pointer
// driven as a user would drive them: through XTEST on a private Xvfb on
// X11, through SendInput on Windows (tests/support/input_driver.h).
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "tests/gl/gl_fixture.h"
#include "tests/support/input_driver.h"

namespace input {

inline std::string NameOf(TObject* sender) { return static_cast<TComponent*>(sender)->Name(); }

inline std::string ShiftText(TShiftState s) {
  static const char* const names[] = {"Shift", "Alt", "Ctrl", "Left", "Right", "Middle", "Double"};
  std::string out;
  for (int i = 0; i <= int(ssDouble); ++i)
    if (s.Contains(TShiftStateItem(i))) out += std::string(out.empty() ? " " : "+") + names[i];
  return out;
}

// One line per delivered event: "A down 37 Shift", "A press a", "Form wheel
// 120 @8,9", "C button-down 0". With positions set, button lines carry the
// position and every motion is logged ("C move @20,22 Ctrl+Left").
class EventLog : public TObject {
 public:
  std::vector<std::string> lines;
  bool positions = false;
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
  void Down(TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
    lines.push_back(NameOf(s) + " button-down " + std::to_string(int(b)) + At(x, y) +
                    (positions ? ShiftText(sh) : ""));
  }
  void Up(TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
    lines.push_back(NameOf(s) + " button-up " + std::to_string(int(b)) + At(x, y) + ShiftText(sh));
  }
  void Click(TObject* s) { lines.push_back(NameOf(s) + " click"); }
  void Move(TObject* s, TShiftState sh, int x, int y) {
    if (x == 999 && y == 999) lines.push_back(NameOf(s) + " marker");
    else if (positions) lines.push_back(NameOf(s) + " move" + At(x, y) + ShiftText(sh));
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
  std::string At(int x, int y) const {
    return positions ? " @" + std::to_string(x) + "," + std::to_string(y) : "";
  }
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
    ok = in.Ok();
    EXPECT_TRUE(ok) << in.Missing();
    EXPECT_TRUE(scene.Show());
    EXPECT_TRUE(scene.PumpUntil([&] { return b->paints > 0 && c->paints > 0; }));
    in.FocusForm(form->Handle());
    Drain();
  }

  void PressKey(input::Key k, bool press) { in.Press(k, press); }
  void Tap(input::Key k) {
    in.Press(k, true);
    in.Press(k, false);
  }
  // Holds modifier while tapping k.
  void TapWith(input::Key modifier, input::Key k) {
    in.Press(modifier, true);
    Tap(k);
    in.Press(modifier, false);
  }
  // Moves the pointer to (px, py) of control's window.
  void MoveTo(TWinControl* control, int px, int py) { in.MoveTo(control->Handle(), px, py); }
  void PressButton(input::Button button, bool press) { in.Press(button, press); }
  void Click(input::Button button) {
    in.Press(button, true);
    in.Press(button, false);
  }
  void Notch(input::Wheel w) { in.Notch(w); }

  // Waits until the application has handled everything sent so far and
  // returns the log up to there. On X11 a marker sent behind the input
  // shows it; what came after the marker (events the application's own
  // requests caused meanwhile, such as a crossing when a window under the
  // pointer goes) stays for the next call. On Windows the thread's queue
  // has gone quiet.
  Lines Drain() {
    in.SendMarker(form->Handle());
    bool settled = in.Settle([] { message_loop::Pass(false); });
    EXPECT_TRUE(settled) << "the input was not handled";
    if (!Driver::kMarker) return std::exchange(log.lines, {});
    auto marker = [&] { return std::find(log.lines.begin(), log.lines.end(), "Form marker"); };
    bool seen = scene.PumpUntil([&] { return marker() != log.lines.end(); });
    EXPECT_TRUE(seen) << "the marker did not arrive";
    if (!seen) return std::exchange(log.lines, {});
    auto at = marker();
    Lines before(log.lines.begin(), at);
    log.lines.erase(log.lines.begin(), at + 1);
    return before;
  }

  // Drain, and then wait (up to 3 s) for the rest of count lines: Windows
  // notices the pointer leaving for no window of ours on a timer.
  Lines DrainAtLeast(size_t count) {
    Lines got = Drain();
    if (got.size() < count) {
      scene.PumpUntil([&] { return got.size() + log.lines.size() >= count; }, 3000);
      for (std::string& l : Drain()) got.push_back(std::move(l));
    }
    return got;
  }

  PrivateDisplay server;
  GLScene scene;
  Driver in{platform::DisplayName()};
  bool ok = false;
  EventLog log;
  TForm* form = nullptr;
  TCountingView* a = nullptr;
  TCountingView* b = nullptr;
  TCountingView* c = nullptr;
};

}  // namespace input
