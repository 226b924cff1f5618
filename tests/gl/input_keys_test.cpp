// Keys as a user types them (XTEST on Xvfb, SendInput on Windows): our key
// codes and the UTF-8 text a key types (shifted symbols, keypad, a symbol no
// key carries, a dead key composed by the input method), auto-repeat as
// presses without releases, routing to the focused control or the form,
// KeyPreview, a handler that stops a key, Tab and Shift+Tab in tab order,
// and a handler that frees its own view.
#include "tests/gl/input_rig.h"

namespace {

using namespace input;

std::string Down(const char* who, TKey key, const char* shift = "") {
  return std::string(who) + " down " + std::to_string(key) + shift;
}
std::string Up(const char* who, TKey key, const char* shift = "") {
  return std::string(who) + " up " + std::to_string(key) + shift;
}

TEST(InputKeys, KeyCodesAndTextAsTheServerDeliversThem) {
  Rig rig;
  ASSERT_TRUE(rig.ok);
  rig.a->SetFocus();
  rig.Drain();
  struct Case {
    Key sym;
    TKey key;
    const char* shift;  // the state a shifted symbol's press carries
    const char* text;   // nullptr: no key press event
  };
  const Case cases[] = {
      {Key::a, 'A', "", "a"},
      {Key::A, 'A', " Shift", "A"},
      {Key::seven, '7', "", "7"},
      {Key::exclam, '1', " Shift", "!"},
      {Key::left, vkLeft, "", nullptr},
      {Key::up, vkUp, "", nullptr},
      {Key::right, vkRight, "", nullptr},
      {Key::down, vkDown, "", nullptr},
      {Key::home, vkHome, "", nullptr},
      {Key::end, vkEnd, "", nullptr},
      {Key::pageUp, vkPageUp, "", nullptr},
      {Key::pageDown, vkPageDown, "", nullptr},
      {Key::insert, vkInsert, "", nullptr},
      {Key::del, vkDelete, "", nullptr},
      {Key::f1, vkF1, "", nullptr},
      {Key::f12, vkF12, "", nullptr},
      {Key::enter, vkReturn, "", "\r"},
      {Key::escape, vkEscape, "", "\x1b"},
      {Key::backspace, vkBack, "", "\b"},
      {Key::space, vkSpace, "", " "},
      {Key::plus, vkOemPlus, " Shift", "+"},
      {Key::minus, vkOemMinus, "", "-"},
      {Key::keypadPlus, vkAdd, "", "+"},
      {Key::keypadMinus, vkSubtract, "", "-"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE("key " + std::to_string(int(k.sym)));
    rig.Tap(k.sym);
    Lines want{Down("A", k.key, k.shift)};
    if (k.text) want.push_back(std::string("A press ") + k.text);
    want.push_back(Up("A", k.key, k.shift));
    Lines got = rig.Drain();
    // Shift's own press and release come around a shifted symbol.
    std::erase_if(got, [](const std::string& l) {
      return l.starts_with(Down("A", vkShift)) || l.starts_with(Up("A", vkShift));
    });
    EXPECT_EQ(got, want);
  }

  // Modifiers have codes of their own and are in the state of what follows.
  rig.TapWith(Key::control, Key::home);
  EXPECT_EQ(rig.Drain(), (Lines{Down("A", vkControl), Down("A", vkHome, " Ctrl"), Up("A", vkHome, " Ctrl"),
                                Up("A", vkControl, " Ctrl")}));

  // A symbol no key of the layout carries (Cyrillic): no code of ours, but
  // its text.
  rig.in.TypeForeign(Key::cyrillicZhe, [&] { rig.Drain(); });
  EXPECT_EQ(rig.Drain(), (Lines{"A down 0", "A press \u0436", "A up 0"}));
}

TEST(InputKeys, ADeadKeyComposesWithTheNextOne) {
  Rig rig;
  ASSERT_TRUE(rig.ok);
  rig.a->SetFocus();
  rig.Drain();
  // Through the input method: the dead key itself delivers nothing.
  std::string cannot = rig.in.TypeDeadAcute([&] { rig.Drain(); });
  if (!cannot.empty()) GTEST_SKIP() << cannot << (input::Driver::UnderWine() ? " (Wine keeps the X server's layout)" : "");
  rig.Tap(Key::e);
  EXPECT_EQ(rig.Drain(), (Lines{"A down 69", "A press \u00e9", "A up 69"}));
}

TEST(InputKeys, AHeldKeyRepeatsAsPressesWithoutReleases) {
  Rig rig;
  ASSERT_TRUE(rig.ok);
  rig.a->SetFocus();
  rig.Drain();
  rig.in.Hold(Key::right, 250);
  rig.PressKey(Key::right, false);
  Lines got = rig.Drain();
  ASSERT_GE(got.size(), 3u) << "the server did not repeat the key";
  for (size_t i = 0; i + 1 < got.size(); ++i) EXPECT_EQ(got[i], Down("A", vkRight)) << i;
  EXPECT_EQ(got.back(), Up("A", vkRight));
}

TEST(InputKeys, KeysGoToTheFocusedControlOrTheFormAndPreviewComesFirst) {
  Rig rig;
  ASSERT_TRUE(rig.ok);
  // Nothing focused: the form gets the keys.
  rig.Tap(Key::x);
  EXPECT_EQ(rig.Drain(), (Lines{Down("Form", 'X'), "Form press x", Up("Form", 'X')}));

  // A click on a TabStop view focuses it; on C (no TabStop) it does not.
  rig.MoveTo(rig.a, 10, 10);
  rig.Click(input::Button::left);
  rig.MoveTo(rig.c, 10, 10);
  rig.Click(input::Button::left);
  rig.Drain();
  EXPECT_TRUE(rig.a->Focused());
  EXPECT_EQ(rig.form->ActiveControl(), rig.a);
  rig.Tap(Key::x);
  EXPECT_EQ(rig.Drain(), (Lines{Down("A", 'X'), "A press x", Up("A", 'X')}));

  // KeyPreview: the form first, then its active control.
  rig.form->SetKeyPreview(true);
  rig.Tap(Key::x);
  EXPECT_EQ(rig.Drain(), (Lines{Down("Form", 'X'), Down("A", 'X'), "Form press x", "A press x", Up("Form", 'X'),
                                Up("A", 'X')}));

  // A key set to 0 by the form's handler goes no further: no control sees
  // it and it types nothing.
  rig.log.stopKey = 'X';
  rig.log.stopAt = "Form";
  rig.Tap(Key::x);
  EXPECT_EQ(rig.Drain(), (Lines{Down("Form", 'X'), Up("Form", 'X'), Up("A", 'X')}));
  // ... and set to 0 by the control's, no text either.
  rig.log.stopAt = "A";
  rig.form->SetKeyPreview(false);
  rig.Tap(Key::x);
  EXPECT_EQ(rig.Drain(), (Lines{Down("A", 'X'), Up("A", 'X')}));
}

TEST(InputKeys, TabAndShiftTabMoveTheFocusInTabOrder) {
  Rig rig;
  ASSERT_TRUE(rig.ok);
  auto* d = new TCountingView(rig.form);  // a fourth TabStop view, hidden
  d->SetName("D");
  d->SetParent(rig.form);
  d->SetTabStop(true);
  d->SetVisible(false);
  rig.c->SetTabStop(true);
  rig.b->SetTabOrder(0);  // B, A, C, D
  auto focusLines = [&] {
    Lines out;
    for (const std::string& l : rig.Drain())
      if (l.ends_with("focus")) out.push_back(l);
    return out;
  };
  rig.Tap(Key::tab);  // from no focus: the first in tab order
  EXPECT_EQ(focusLines(), Lines{"B focus"});
  rig.Tap(Key::tab);
  EXPECT_EQ(focusLines(), (Lines{"B unfocus", "A focus"}));
  rig.Tap(Key::tab);
  EXPECT_EQ(focusLines(), (Lines{"A unfocus", "C focus"}));
  rig.Tap(Key::tab);  // D is hidden: round to B
  EXPECT_EQ(focusLines(), (Lines{"C unfocus", "B focus"}));
  rig.TapWith(Key::shift, Key::tab);
  EXPECT_EQ(focusLines(), (Lines{"B unfocus", "C focus"}));
  EXPECT_EQ(rig.form->ActiveControl(), rig.c);

  // Tab types nothing; a handler that stops it keeps the focus where it is.
  rig.log.stopKey = vkTab;
  rig.log.stopAt = "C";
  rig.Tap(Key::tab);
  Lines lines = rig.Drain();
  EXPECT_EQ(lines, (Lines{Down("C", vkTab), Up("C", vkTab)}));
  EXPECT_EQ(rig.form->ActiveControl(), rig.c);
}

// Frees the view whose key or wheel handler it is.
class Freer : public TObject {
 public:
  TControl* target = nullptr;
  void OnKey(TObject*, TKey&, TShiftState) { delete std::exchange(target, nullptr); }
  void OnText(TObject*, std::string&) { delete std::exchange(target, nullptr); }
  void OnWheel(TObject*, TShiftState, int, TPoint, bool&) { delete std::exchange(target, nullptr); }
};

TEST(InputKeys, AViewFreedInItsOwnHandlerIsNotTouchedAgain) {
  Rig rig;
  ASSERT_TRUE(rig.ok);
  rig.form->SetKeyPreview(false);
  Freer freer;
  freer.target = rig.a;
  rig.a->SetFocus();
  rig.Drain();
  rig.a->SetOnKeyDown(TKeyEvent::Bind<&Freer::OnKey>(&freer));
  rig.Tap(Key::tab);  // Tab would move the focus from the freed view
  rig.a = nullptr;
  Lines lines = rig.Drain();
  EXPECT_EQ(freer.target, nullptr);
  EXPECT_EQ(rig.form->ActiveControl(), nullptr);
  EXPECT_EQ(lines, (Lines{Up("Form", vkTab)}));  // the release goes to the form

  freer.target = rig.b;
  rig.b->SetFocus();
  rig.b->SetOnKeyPress(TKeyPressEvent::Bind<&Freer::OnText>(&freer));
  rig.Tap(Key::q);
  rig.b = nullptr;
  rig.Drain();
  EXPECT_EQ(freer.target, nullptr);

  // The wheel handler of C frees it: nothing goes on to the form.
  freer.target = rig.c;
  rig.c->SetOnMouseWheel(TMouseWheelEvent::Bind<&Freer::OnWheel>(&freer));
  rig.MoveTo(rig.c, 5, 5);
  rig.Notch(input::Wheel::up);
  rig.c = nullptr;
  lines = rig.Drain();
  EXPECT_EQ(freer.target, nullptr);
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find("wheel") != l.npos; }),
            0);
}

}  // namespace
