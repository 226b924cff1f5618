// Input routing and focus on the headless backend, with events injected as
// the window system delivers them: buttons reach the control whose window
// they happened in, a left press and release inside make a click; a press on
// a TabStop control moves the focus (OnExit of the old one, then OnEnter of
// the new), on one without TabStop it does not; Tab and Shift+Tab move the
// focus through the TabStop controls in TabOrder, round the end; losing the
// window's focus releases a held button without a click.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/windowing/controls.h"
#include "tests/support/headless_input.h"

namespace {

using Lines = std::vector<std::string>;
using namespace headless_input;

class Log : public TObject {
 public:
  Lines lines;
  Lines Take() { return std::exchange(lines, {}); }
  void Down(TObject* s, TMouseButton b, TShiftState, int x, int y) { Add(s, "down " + Button(b) + At(x, y)); }
  void Up(TObject* s, TMouseButton b, TShiftState, int x, int y) { Add(s, "up " + Button(b) + At(x, y)); }
  void Clicked(TObject* s) { Add(s, "click"); }
  void Enter(TObject* s) { Add(s, "enter"); }
  void Exit(TObject* s) { Add(s, "exit"); }
  void Watch(TControl* c) {
    c->SetOnMouseDown(TMouseEvent::Bind<&Log::Down>(this));
    c->SetOnMouseUp(TMouseEvent::Bind<&Log::Up>(this));
    c->SetOnClick(TNotifyEvent::Bind<&Log::Clicked>(this));
    if (auto* w = dynamic_cast<TWinControl*>(c)) {
      w->SetOnEnter(TNotifyEvent::Bind<&Log::Enter>(this));
      w->SetOnExit(TNotifyEvent::Bind<&Log::Exit>(this));
    }
  }

 private:
  static std::string Button(TMouseButton b) { return b == mbLeft ? "left" : b == mbRight ? "right" : "middle"; }
  static std::string At(int x, int y) { return " " + std::to_string(x) + "," + std::to_string(y); }
  void Add(TObject* s, const std::string& what) { lines.push_back(static_cast<TComponent*>(s)->Name() + " " + what); }
};

// A form with three controls side by side: A and B with TabStop, C without.
struct Rig {
  App app;
  Log log;
  TCustomControl *a, *b, *c;
  Rig() {
    a = Add("A", 0, true);
    b = Add("B", 60, true);
    c = Add("C", 120, false);
    app.form->Show();
    Settle();
  }
  TCustomControl* Add(const char* name, int left, bool tabStop) {
    auto* control = new TCustomControl(app.form);
    control->SetName(name);
    control->SetParent(app.form);
    control->SetBounds(left, 0, 50, 40);
    control->SetTabStop(tabStop);
    log.Watch(control);
    return control;
  }
};

TEST(HeadlessInput, ButtonsReachTheirControlAndALeftPressAndReleaseInsideClicks) {
  Rig rig;
  Press(rig.c, 0, 10, 12);
  Release(rig.c, 0, 20, 22, platform::shiftLeft);
  Settle();
  EXPECT_EQ(rig.log.Take(), (Lines{"C down left 10,12", "C up left 20,22", "C click"}));

  Press(rig.c, 1, 5, 5);  // the right button: no click
  Release(rig.c, 1, 5, 5, platform::shiftRight);
  Settle();
  EXPECT_EQ(rig.log.Take(), (Lines{"C down right 5,5", "C up right 5,5"}));

  Press(rig.c, 0, 5, 5);  // released outside the control: no click
  Release(rig.c, 0, 70, 5, platform::shiftLeft);
  Settle();
  EXPECT_EQ(rig.log.Take(), (Lines{"C down left 5,5", "C up left 70,5"}));
}

TEST(HeadlessInput, APressFocusesATabStopControlAndTabMovesInTabOrder) {
  Rig rig;
  auto focusLines = [&] {
    Lines out;
    for (const std::string& l : rig.log.Take())
      if (l.ends_with(" enter") || l.ends_with(" exit")) out.push_back(l);
    return out;
  };
  Click(rig.a);
  Settle();
  EXPECT_EQ(focusLines(), Lines{"A enter"});
  Click(rig.c);  // no TabStop: the focus stays
  Settle();
  EXPECT_EQ(focusLines(), Lines{});
  EXPECT_TRUE(rig.a->Focused());
  Click(rig.b);
  Settle();
  EXPECT_EQ(focusLines(), (Lines{"A exit", "B enter"}));

  Key(rig.app.form, vkTab);  // past the last TabStop control: round to the first
  Settle();
  EXPECT_EQ(focusLines(), (Lines{"B exit", "A enter"}));
  Key(rig.app.form, vkTab, "", platform::shiftShift);  // backwards
  Settle();
  EXPECT_EQ(focusLines(), (Lines{"A exit", "B enter"}));
  rig.b->SetTabOrder(0);  // B first: Tab from B goes to A
  Key(rig.app.form, vkTab);
  Settle();
  EXPECT_EQ(focusLines(), (Lines{"B exit", "A enter"}));
  EXPECT_TRUE(rig.a->Focused());
  EXPECT_FALSE(rig.b->Focused());
}

TEST(HeadlessInput, LosingTheWindowsFocusReleasesAHeldButtonWithoutAClick) {
  Rig rig;
  Press(rig.c, 0, 5, 5);
  Settle();
  Focus(rig.app.form, false);
  Release(rig.c, 0, 5, 5, platform::shiftLeft);  // the window system's late release
  Settle();
  Lines lines = rig.log.Take();
  ASSERT_EQ(lines.size(), 2u) << testing::PrintToString(lines);
  EXPECT_EQ(lines[0], "C down left 5,5");
  EXPECT_TRUE(lines[1].starts_with("C up left")) << lines[1];
}

}  // namespace
