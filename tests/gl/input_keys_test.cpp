// Keys through the real server (XTEST on Xvfb): our key codes and the UTF-8
// text a key types (shifted symbols, keypad, a non-Latin keysym, a dead key
// composed by the input method), auto-repeat as presses without releases,
// routing to the focused control or the form, KeyPreview, a handler that
// stops a key, Tab and Shift+Tab in tab order, and a handler that frees its
// own view.
#include "tests/gl/xtest_rig.h"

namespace {

using xtest::Lines;
using xtest::Rig;

std::string Down(const char* who, TKey key, const char* shift = "") {
  return std::string(who) + " down " + std::to_string(key) + shift;
}
std::string Up(const char* who, TKey key, const char* shift = "") {
  return std::string(who) + " up " + std::to_string(key) + shift;
}

// A key code with no symbols on it, which a test may give its own.
KeyCode FreeKeycode(Display* dpy) {
  int min = 0, max = 0, per = 0;
  XDisplayKeycodes(dpy, &min, &max);
  KeySym* map = XGetKeyboardMapping(dpy, KeyCode(min), max - min + 1, &per);
  KeyCode found = 0;
  for (int k = max; k >= min && !found; --k) {
    bool empty = true;
    for (int i = 0; i < per; ++i) empty = empty && map[(k - min) * per + i] == NoSymbol;
    if (empty) found = KeyCode(k);
  }
  XFree(map);
  return found;
}

TEST(InputKeys, KeyCodesAndTextAsTheServerDeliversThem) {
  Rig rig;
  ASSERT_TRUE(rig.ok);
  rig.a->SetFocus();
  rig.Drain();
  struct Case {
    KeySym sym;
    TKey key;
    const char* shift;  // the state a shifted symbol's press carries
    const char* text;   // nullptr: no key press event
  };
  const Case cases[] = {
      {XK_a, 'A', "", "a"},
      {XK_A, 'A', " Shift", "A"},
      {XK_7, '7', "", "7"},
      {XK_exclam, '1', " Shift", "!"},
      {XK_Left, vkLeft, "", nullptr},
      {XK_Up, vkUp, "", nullptr},
      {XK_Right, vkRight, "", nullptr},
      {XK_Down, vkDown, "", nullptr},
      {XK_Home, vkHome, "", nullptr},
      {XK_End, vkEnd, "", nullptr},
      {XK_Prior, vkPageUp, "", nullptr},
      {XK_Next, vkPageDown, "", nullptr},
      {XK_Insert, vkInsert, "", nullptr},
      {XK_Delete, vkDelete, "", nullptr},
      {XK_F1, vkF1, "", nullptr},
      {XK_F12, vkF12, "", nullptr},
      {XK_Return, vkReturn, "", "\r"},
      {XK_Escape, vkEscape, "", "\x1b"},
      {XK_BackSpace, vkBack, "", "\b"},
      {XK_space, vkSpace, "", " "},
      {XK_plus, vkOemPlus, " Shift", "+"},
      {XK_minus, vkOemMinus, "", "-"},
      {XK_KP_Add, vkAdd, "", "+"},
      {XK_KP_Subtract, vkSubtract, "", "-"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE("keysym " + std::to_string(k.sym));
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
  rig.TapWith(XK_Control_L, XK_Home);
  EXPECT_EQ(rig.Drain(), (Lines{Down("A", vkControl), Down("A", vkHome, " Ctrl"), Up("A", vkHome, " Ctrl"),
                                Up("A", vkControl, " Ctrl")}));

  // A key whose only symbols are Cyrillic: no code of ours, but its text.
  KeyCode spare = FreeKeycode(rig.x.Dpy());
  ASSERT_NE(spare, 0);
  KeySym zhe[2] = {XK_Cyrillic_zhe, XK_Cyrillic_ZHE};
  XChangeKeyboardMapping(rig.x.Dpy(), spare, 2, zhe, 1);
  XSync(rig.x.Dpy(), False);
  rig.Drain();  // the application takes in the new mapping
  XTestFakeKeyEvent(rig.x.Dpy(), spare, True, CurrentTime);
  XTestFakeKeyEvent(rig.x.Dpy(), spare, False, CurrentTime);
  EXPECT_EQ(rig.Drain(), (Lines{"A down 0", "A press \u0436", "A up 0"}));

  // A dead key composes with the next one through the input method: the
  // dead key itself delivers nothing.
  KeySym acute[2] = {XK_dead_acute, XK_dead_acute};
  XChangeKeyboardMapping(rig.x.Dpy(), spare, 2, acute, 1);
  XSync(rig.x.Dpy(), False);
  rig.Drain();
  XTestFakeKeyEvent(rig.x.Dpy(), spare, True, CurrentTime);
  XTestFakeKeyEvent(rig.x.Dpy(), spare, False, CurrentTime);
  rig.Tap(XK_e);
  EXPECT_EQ(rig.Drain(), (Lines{"A down 69", "A press \u00e9", "A up 69"}));
}

TEST(InputKeys, AHeldKeyRepeatsAsPressesWithoutReleases) {
  Rig rig;
  ASSERT_TRUE(rig.ok);
  rig.a->SetFocus();
  rig.Drain();
  ASSERT_TRUE(XkbSetAutoRepeatRate(rig.x.Dpy(), XkbUseCoreKbd, 50, 20));
  XSync(rig.x.Dpy(), False);
  rig.Key(XK_Right, true);
  XSync(rig.x.Dpy(), False);
  std::this_thread::sleep_for(std::chrono::milliseconds(250));
  rig.Key(XK_Right, false);
  Lines got = rig.Drain();
  ASSERT_GE(got.size(), 3u) << "the server did not repeat the key";
  for (size_t i = 0; i + 1 < got.size(); ++i) EXPECT_EQ(got[i], Down("A", vkRight)) << i;
  EXPECT_EQ(got.back(), Up("A", vkRight));
}

TEST(InputKeys, KeysGoToTheFocusedControlOrTheFormAndPreviewComesFirst) {
  Rig rig;
  ASSERT_TRUE(rig.ok);
  // Nothing focused: the form gets the keys.
  rig.Tap(XK_x);
  EXPECT_EQ(rig.Drain(), (Lines{Down("Form", 'X'), "Form press x", Up("Form", 'X')}));

  // A click on a TabStop view focuses it; on C (no TabStop) it does not.
  rig.MoveTo(rig.a, 10, 10);
  rig.Button(Button1, true);
  rig.Button(Button1, false);
  rig.MoveTo(rig.c, 10, 10);
  rig.Button(Button1, true);
  rig.Button(Button1, false);
  rig.Drain();
  EXPECT_TRUE(rig.a->Focused());
  EXPECT_EQ(rig.form->ActiveControl(), rig.a);
  rig.Tap(XK_x);
  EXPECT_EQ(rig.Drain(), (Lines{Down("A", 'X'), "A press x", Up("A", 'X')}));

  // KeyPreview: the form first, then its active control.
  rig.form->SetKeyPreview(true);
  rig.Tap(XK_x);
  EXPECT_EQ(rig.Drain(), (Lines{Down("Form", 'X'), Down("A", 'X'), "Form press x", "A press x", Up("Form", 'X'),
                                Up("A", 'X')}));

  // A key set to 0 by the form's handler goes no further: no control sees
  // it and it types nothing.
  rig.log.stopKey = 'X';
  rig.log.stopAt = "Form";
  rig.Tap(XK_x);
  EXPECT_EQ(rig.Drain(), (Lines{Down("Form", 'X'), Up("Form", 'X'), Up("A", 'X')}));
  // ... and set to 0 by the control's, no text either.
  rig.log.stopAt = "A";
  rig.form->SetKeyPreview(false);
  rig.Tap(XK_x);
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
  rig.Tap(XK_Tab);  // from no focus: the first in tab order
  EXPECT_EQ(focusLines(), Lines{"B focus"});
  rig.Tap(XK_Tab);
  EXPECT_EQ(focusLines(), (Lines{"B unfocus", "A focus"}));
  rig.Tap(XK_Tab);
  EXPECT_EQ(focusLines(), (Lines{"A unfocus", "C focus"}));
  rig.Tap(XK_Tab);  // D is hidden: round to B
  EXPECT_EQ(focusLines(), (Lines{"C unfocus", "B focus"}));
  rig.TapWith(XK_Shift_L, XK_Tab);
  EXPECT_EQ(focusLines(), (Lines{"B unfocus", "C focus"}));
  EXPECT_EQ(rig.form->ActiveControl(), rig.c);

  // Tab types nothing; a handler that stops it keeps the focus where it is.
  rig.log.stopKey = vkTab;
  rig.log.stopAt = "C";
  rig.Tap(XK_Tab);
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
  rig.Tap(XK_Tab);  // Tab would move the focus from the freed view
  rig.a = nullptr;
  Lines lines = rig.Drain();
  EXPECT_EQ(freer.target, nullptr);
  EXPECT_EQ(rig.form->ActiveControl(), nullptr);
  EXPECT_EQ(lines, (Lines{Up("Form", vkTab)}));  // the release goes to the form

  freer.target = rig.b;
  rig.b->SetFocus();
  rig.b->SetOnKeyPress(TKeyPressEvent::Bind<&Freer::OnText>(&freer));
  rig.Tap(XK_q);
  rig.b = nullptr;
  rig.Drain();
  EXPECT_EQ(freer.target, nullptr);

  // The wheel handler of C frees it: nothing goes on to the form.
  freer.target = rig.c;
  rig.c->SetOnMouseWheel(TMouseWheelEvent::Bind<&Freer::OnWheel>(&freer));
  rig.MoveTo(rig.c, 5, 5);
  rig.Notch(Button4);
  rig.c = nullptr;
  lines = rig.Drain();
  EXPECT_EQ(freer.target, nullptr);
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find("wheel") != l.npos; }),
            0);
}

}  // namespace
