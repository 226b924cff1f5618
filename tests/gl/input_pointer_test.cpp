// The pointer as a user moves it (XTEST on Xvfb, SendInput on Windows):
// wheel notches of +-120 (vertical and horizontal) at the pointer's
// position, never button presses, bubbling from the view to the form until handled; enter and
// leave as the pointer crosses views and the form; a drag ended when the
// form loses the keyboard focus, with no button left down and no click.
#include "tests/gl/input_rig.h"

namespace {

using namespace input;

TEST(InputPointer, WheelNotchesGoToTheViewUnderThePointerThenBubble) {
  Rig rig;
  ASSERT_TRUE(rig.ok);
  rig.MoveTo(rig.a, 10, 12);
  rig.Drain();
  rig.log.handleWheelAt = "A";
  rig.Notch(Wheel::up);
  rig.Notch(Wheel::up);
  rig.Notch(Wheel::down);
  rig.Notch(Wheel::left);
  rig.Notch(Wheel::right);
  EXPECT_EQ(rig.Drain(), (Lines{"A wheel 120 @10,12", "A wheel 120 @10,12", "A wheel -120 @10,12",
                                "A hwheel -120 @10,12", "A hwheel 120 @10,12"}));

  // Unhandled by B: on to the form, in the form's coordinates, with the shift state.
  // The move is handled before Ctrl goes down: under Wine it warps the X
  // pointer, and the crossing that follows gives the modifiers the X
  // server's state (nothing held there).
  rig.MoveTo(rig.b, 3, 4);
  rig.Drain();
  rig.PressKey(Key::control, true);
  rig.Drain();
  rig.Notch(Wheel::down);
  rig.PressKey(Key::control, false);
  Lines lines = rig.Drain();
  std::erase_if(lines, [](const std::string& l) { return l.find(" up ") != l.npos; });
  EXPECT_EQ(lines, (Lines{"B wheel -120 @3,4 Ctrl", "Form wheel -120 @83,12 Ctrl"}));

  // Over the form itself.
  rig.MoveTo(rig.form, 150, 100);
  rig.Drain();
  rig.Notch(Wheel::up);
  EXPECT_EQ(rig.Drain(), (Lines{"Form wheel 120 @150,100"}));
}

TEST(InputPointer, EnterAndLeaveFollowThePointerAcrossViews) {
  Rig rig;
  ASSERT_TRUE(rig.ok);
  rig.MoveTo(rig.form, 190, 140);  // the form only
  rig.Drain();
  rig.MoveTo(rig.a, 5, 5);
  EXPECT_EQ(rig.Drain(), (Lines{"Form mouse-out", "A mouse-in"}));
  rig.MoveTo(rig.b, 5, 5);  // from one child straight to another
  EXPECT_EQ(rig.Drain(), (Lines{"A mouse-out", "B mouse-in"}));
  rig.MoveTo(rig.form, 190, 140);
  EXPECT_EQ(rig.Drain(), (Lines{"B mouse-out", "Form mouse-in"}));
  rig.in.MoveToScreen(600, 500);  // off the form
  EXPECT_EQ(rig.DrainAtLeast(1), (Lines{"Form mouse-out"}));
  rig.MoveTo(rig.c, 1, 1);  // from outside into a view: the form is passed through
  EXPECT_EQ(rig.Drain(), (Lines{"C mouse-in"}));
}

TEST(InputPointer, FocusLeavingTheFormEndsADrag) {
  Rig rig;
  ASSERT_TRUE(rig.ok);
  rig.MoveTo(rig.c, 10, 10);
  rig.Drain();
  rig.PressButton(Button::left, true);
  rig.PressButton(Button::right, true);
  rig.MoveTo(rig.c, 20, 15);
  EXPECT_EQ(rig.Drain(), (Lines{"C button-down 0", "C button-down 1"}));

  rig.in.DropFocus();
  Lines lines = rig.Drain();
  EXPECT_EQ(lines, (Lines{"C button-up 0 Right", "C button-up 1"}));

  // The real releases come later: nothing more, and no click.
  rig.PressButton(Button::left, false);
  rig.PressButton(Button::right, false);
  EXPECT_EQ(rig.Drain(), Lines{});

  // The next drag is an ordinary one.
  rig.in.FocusForm(rig.form->Handle());
  rig.PressButton(Button::left, true);
  rig.PressButton(Button::left, false);
  EXPECT_EQ(rig.Drain(), (Lines{"C button-down 0", "C button-up 0 Left", "C click"}));
}

}  // namespace
