// Mouse events reaching views through the message loop: button and motion
// events sent straight to a view's window (XSendEvent on X11, posted
// messages on Windows) arrive as OnMouseDown, OnMouseUp and OnMouseMove with
// the button, shift state (the state before the event, as X reports it) and
// window coordinates, and real motion as OnMouseMove in the window under the
// pointer; a left press and release inside give OnClick; a press on a view
// with TabStop moves the focus (OnExit of the old one, then OnEnter of the
// new one); the wheel neither presses, clicks nor focuses.
// Needs: on X11 a private server per test, since the pointer is shared.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "tests/gl/input_rig.h"

namespace {

using input::Button;
using input::Lines;
using namespace platform;

// The three-view rig with positions in the log, sending events to a view.
struct SendRig : input::Rig {
  SendRig() { log.positions = true; }
  void Press(TCountingView* v, input::Button b, int px, int py, uint32_t state = 0) {
    in.SendButton(v->Handle(), true, b, px, py, state);
  }
  void Release(TCountingView* v, input::Button b, int px, int py, uint32_t state = 0) {
    in.SendButton(v->Handle(), false, b, px, py, state);
  }
  void Motion(TCountingView* v, int px, int py, uint32_t state) { in.SendMotion(v->Handle(), px, py, state); }
  // The log less the key and crossing lines real input adds.
  Lines Mouse() {
    Lines out = Drain();
    std::erase_if(out, [](const std::string& l) {
      return l.find(" mouse-") != l.npos || l.find(" down ") != l.npos || l.find(" up ") != l.npos;
    });
    return out;
  }
};

TEST(FrameworkInput, ButtonsAndMotionArriveWithButtonShiftAndPosition) {
  SendRig rig;
  ASSERT_TRUE(rig.ok);
  TCountingView* c = rig.c;  // no TabStop: focus stays out of the picture

  rig.Press(c, Button::left, 10, 12, shiftShift);
  rig.Motion(c, 20, 22, shiftLeft | shiftCtrl);
  rig.Release(c, Button::left, 20, 22, shiftLeft | shiftCtrl);
  rig.Press(c, Button::middle, 1, 2);
  rig.Release(c, Button::middle, 1, 2, shiftMiddle | shiftShift);
  EXPECT_EQ(rig.Mouse(), (Lines{
                             "C button-down 0 @10,12 Shift",
                             "C move @20,22 Ctrl+Left",
                             "C button-up 0 @20,22 Ctrl+Left",
                             "C click",
                             "C button-down 2 @1,2",
                             "C button-up 2 @1,2 Shift+Middle",
                         }));

  // Alt, with the key really held: Windows' mouse messages do not carry it.
  rig.PressKey(input::Key::alt, true);
  rig.Drain();
  rig.Press(c, Button::right, 3, 4, shiftAlt);
  rig.Release(c, Button::right, 3, 4, shiftAlt | shiftRight);
  rig.PressKey(input::Key::alt, false);
  EXPECT_EQ(rig.Mouse(), (Lines{"C button-down 1 @3,4 Alt", "C button-up 1 @3,4 Alt+Right"}));

#ifndef _WIN32
  // X's wheel buttons: notches (bubbling to the form), never a press,
  // release or click.
  rig.in.SendWheelButtons(c->Handle(), 5, 5);
  EXPECT_EQ(rig.Mouse(), (Lines{"C wheel 120 @5,5", "Form wheel 120 @13,75", "C wheel -120 @5,5",
                                "Form wheel -120 @13,75"}));
#endif

  // Real motion: reported in the window the pointer is over, relative to it.
  rig.MoveTo(rig.form, 8 + 30, 70 + 31);
  EXPECT_EQ(rig.Mouse(), Lines{"C move @30,31"});
  rig.MoveTo(rig.b, 5, 6);
  EXPECT_EQ(rig.Mouse(), Lines{"B move @5,6"});
}

TEST(FrameworkInput, ClickNeedsALeftPressAndReleaseInside) {
  struct Step {
    bool press;
    Button button;
    int x, y;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    int clicks;
  };
  // The view is 64x48; a release outside is what X delivers to the window
  // that had the press when the pointer left it meanwhile.
  const Case cases[] = {
      {"press and release inside", {{true, Button::left, 10, 10}, {false, Button::left, 40, 30}}, 1},
      {"release at the far corner", {{true, Button::left, 0, 0}, {false, Button::left, 63, 47}}, 1},
      {"release right of it", {{true, Button::left, 10, 10}, {false, Button::left, 64, 10}}, 0},
      {"release below it", {{true, Button::left, 10, 10}, {false, Button::left, 10, 48}}, 0},
      {"release left of it", {{true, Button::left, 10, 10}, {false, Button::left, -1, 10}}, 0},
      {"release without a press", {{false, Button::left, 10, 10}}, 0},
      {"right button", {{true, Button::right, 10, 10}, {false, Button::right, 10, 10}}, 0},
      {"middle button", {{true, Button::middle, 10, 10}, {false, Button::middle, 10, 10}}, 0},
      {"two clicks", {{true, Button::left, 1, 1}, {false, Button::left, 1, 1}, {true, Button::left, 2, 2}, {false, Button::left, 2, 2}}, 2},
      {"one press, two releases", {{true, Button::left, 1, 1}, {false, Button::left, 1, 1}, {false, Button::left, 1, 1}}, 1},
  };
  SendRig rig;
  ASSERT_TRUE(rig.ok);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    for (const Step& s : k.steps) rig.in.SendButton(rig.c->Handle(), s.press, s.button, s.x, s.y, 0);
    Lines lines = rig.Mouse();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "C click"), k.clicks);
    EXPECT_EQ(lines.size(), k.steps.size() + size_t(k.clicks));  // every press and release arrived
  }
}

TEST(FrameworkInput, PressMovesTheFocusBetweenTabStopViews) {
  SendRig rig;
  ASSERT_TRUE(rig.ok);
  auto click = [&](TCountingView* v) {
    rig.Press(v, Button::left, 5, 5);
    rig.Release(v, Button::left, 5, 5);
  };
  auto focusLines = [&] {
    Lines out;
    for (const std::string& l : rig.Drain())
      if (l.ends_with(" focus") || l.ends_with(" unfocus")) out.push_back(l);
    return out;
  };

  click(rig.a);
  EXPECT_EQ(focusLines(), Lines{"A focus"});
  EXPECT_TRUE(rig.a->Focused());

  click(rig.a);  // already focused
  EXPECT_EQ(focusLines(), Lines{});

  click(rig.b);
  EXPECT_EQ(focusLines(), (Lines{"A unfocus", "B focus"}));
  EXPECT_TRUE(rig.b->Focused());
  EXPECT_FALSE(rig.a->Focused());

  click(rig.c);  // no TabStop: the focus stays where it is
  EXPECT_EQ(focusLines(), Lines{});
  EXPECT_TRUE(rig.b->Focused());

  rig.MoveTo(rig.a, 5, 5);  // the wheel does not focus
  rig.Notch(input::Wheel::up);
  rig.Notch(input::Wheel::down);
  EXPECT_EQ(focusLines(), Lines{});
  EXPECT_TRUE(rig.b->Focused());

  click(rig.a);
  EXPECT_EQ(focusLines(), (Lines{"B unfocus", "A focus"}));
}

}  // namespace

// A handler may free the control whose event it handles: nothing runs on the
// freed control afterwards (shown under AddressSanitizer).
class Freer : public TObject {
 public:
  TControl* target = nullptr;
  int clicks = 0;
  void FreeOnUp(TObject*, TMouseButton, TShiftState, int, int) { delete std::exchange(target, nullptr); }
  void FreeOnEnter(TObject*) { delete std::exchange(target, nullptr); }
  void Click(TObject*) { ++clicks; }
};

TEST(FrameworkInput, AHandlerMayFreeItsOwnControl) {
  SendRig rig;
  ASSERT_TRUE(rig.ok);
  Freer freer;
  freer.target = rig.c;
  rig.c->SetOnMouseUp(TMouseEvent::Bind<&Freer::FreeOnUp>(&freer));
  rig.c->SetOnClick(TNotifyEvent::Bind<&Freer::Click>(&freer));
  rig.Press(rig.c, Button::left, 5, 5);
  rig.Release(rig.c, Button::left, 5, 5);
  rig.c = nullptr;
  rig.Drain();
  EXPECT_EQ(freer.target, nullptr);
  EXPECT_EQ(freer.clicks, 0);

  // A press on a TabStop view whose OnEnter frees it.
  freer.target = rig.b;
  rig.b->SetOnEnter(TNotifyEvent::Bind<&Freer::FreeOnEnter>(&freer));
  rig.Press(rig.b, Button::left, 5, 5);
  rig.b = nullptr;
  Lines lines = rig.Drain();
  EXPECT_EQ(freer.target, nullptr);
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("B ", 0) == 0; }), 0);
}
