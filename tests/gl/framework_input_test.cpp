// Mouse input from the X server reaching views through the message loop:
// button and motion events sent to a view's window from another connection
// (and real motion from warping the pointer) arrive as OnMouseDown,
// OnMouseUp and OnMouseMove with the button, shift state and window
// coordinates; a left press and release inside give OnClick; a press on a
// view with TabStop moves the focus (OnExit of the old one, then OnEnter of
// the new one); wheel buttons deliver nothing.
// Needs: Xvfb; each test has a private server, since the pointer is shared.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "tests/gl/gl_fixture.h"
#include "tests/support/x_probe.h"

namespace {

using xprobe::XProbe;

std::string ButtonName(TMouseButton b) {
  switch (b) {
    case mbLeft: return "mbLeft";
    case mbRight: return "mbRight";
    case mbMiddle: return "mbMiddle";
  }
  return "?";
}

std::string ShiftText(TShiftState s) {
  static const char* const names[] = {"ssShift", "ssAlt", "ssCtrl", "ssLeft", "ssRight", "ssMiddle", "ssDouble"};
  std::string out = "[";
  for (int i = 0; i <= int(ssDouble); ++i)
    if (s.Contains(TShiftStateItem(i))) out += std::string(out.size() > 1 ? "," : "") + names[i];
  return out + "]";
}

std::string NameOf(TObject* sender) { return static_cast<TComponent*>(sender)->Name(); }

// Writes every input event a view delivers as one line of text.
class InputLog : public TObject {
 public:
  std::vector<std::string> lines;
  void Down(TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
    lines.push_back(NameOf(s) + " down " + ButtonName(b) + " " + ShiftText(sh) + " " + Pos(x, y));
  }
  void Up(TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
    lines.push_back(NameOf(s) + " up " + ButtonName(b) + " " + ShiftText(sh) + " " + Pos(x, y));
  }
  void Move(TObject* s, TShiftState sh, int x, int y) {
    lines.push_back(NameOf(s) + " move " + ShiftText(sh) + " " + Pos(x, y));
  }
  void Click(TObject* s) { lines.push_back(NameOf(s) + " click"); }
  void Enter(TObject* s) { lines.push_back(NameOf(s) + " enter"); }
  void Exit(TObject* s) { lines.push_back(NameOf(s) + " exit"); }

 private:
  static std::string Pos(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
};

// A shown form with three views: A and B with TabStop, C without, each
// reporting to one log. Events are sent from the test's own connection.
class InputRig {
 public:
  InputRig() {
    a = scene.view;
    b = scene.AddView(80, 8);
    c = scene.AddView(8, 70);
    a->SetName("A");
    b->SetName("B");
    c->SetName("C");
    a->SetTabStop(true);
    b->SetTabStop(true);
    for (TCountingView* v : {a, b, c}) {
      v->SetOnMouseDown(TMouseEvent::Bind<&InputLog::Down>(&log));
      v->SetOnMouseUp(TMouseEvent::Bind<&InputLog::Up>(&log));
      v->SetOnMouseMove(TMouseMoveEvent::Bind<&InputLog::Move>(&log));
      v->SetOnClick(TNotifyEvent::Bind<&InputLog::Click>(&log));
      v->SetOnEnter(TNotifyEvent::Bind<&InputLog::Enter>(&log));
      v->SetOnExit(TNotifyEvent::Bind<&InputLog::Exit>(&log));
    }
    EXPECT_TRUE(x.Ok());
    EXPECT_TRUE(scene.Show());
    EXPECT_TRUE(scene.PumpUntil([&] { return b->paints > 0 && c->paints > 0; }));
  }

  static Window W(TCountingView* v) { return Window(v->Handle()); }

  void Button(TCountingView* v, bool press, unsigned button, int px, int py, unsigned state) {
    XEvent ev{};
    ev.xbutton.type = press ? ButtonPress : ButtonRelease;
    ev.xbutton.display = x.Dpy();
    ev.xbutton.window = W(v);
    ev.xbutton.root = DefaultRootWindow(x.Dpy());
    ev.xbutton.time = CurrentTime;
    ev.xbutton.x = px;
    ev.xbutton.y = py;
    ev.xbutton.state = state;
    ev.xbutton.button = button;
    ev.xbutton.same_screen = True;
    // No event mask: the event goes to the client that created the window.
    EXPECT_TRUE(XSendEvent(x.Dpy(), W(v), False, NoEventMask, &ev));
  }
  void Press(TCountingView* v, unsigned button, int px, int py, unsigned state = 0) {
    Button(v, true, button, px, py, state);
  }
  void Release(TCountingView* v, unsigned button, int px, int py, unsigned state = 0) {
    Button(v, false, button, px, py, state);
  }
  void Motion(TCountingView* v, int px, int py, unsigned state) {
    EXPECT_TRUE(x.SendMotion(W(v), px, py, state));
  }

  // Sends a marker motion after what was sent, runs the loop until the
  // marker arrives (events from one connection arrive in order, so all that
  // came before has been handled), and returns the log without the marker.
  std::vector<std::string> Drain() {
    Motion(a, 999, 999, 0);
    XFlush(x.Dpy());
    const std::string marker = "A move [] 999,999";
    bool seen = scene.PumpUntil([&] { return !log.lines.empty() && log.lines.back() == marker; });
    EXPECT_TRUE(seen) << "the marker event did not arrive";
    if (seen) log.lines.pop_back();
    return std::exchange(log.lines, {});
  }

  PrivateDisplay server;
  GLScene scene;
  XProbe x{server.server.Display()};
  InputLog log;
  TCountingView* a = nullptr;
  TCountingView* b = nullptr;
  TCountingView* c = nullptr;
};

using Lines = std::vector<std::string>;

TEST(FrameworkInput, ButtonsAndMotionArriveWithButtonShiftAndPosition) {
  InputRig rig;
  TCountingView* c = rig.c;  // no TabStop: focus stays out of the picture

  rig.Press(c, Button1, 10, 12, ShiftMask);
  rig.Motion(c, 20, 22, Button1Mask | ControlMask);
  rig.Release(c, Button1, 20, 22, Button1Mask | ControlMask);
  rig.Press(c, Button3, 3, 4, Mod1Mask);
  rig.Release(c, Button3, 3, 4, Button3Mask);
  rig.Press(c, Button2, 1, 2);
  rig.Release(c, Button2, 1, 2, Button2Mask | ShiftMask);
  EXPECT_EQ(rig.Drain(), (Lines{
                             "C down mbLeft [ssShift] 10,12",
                             "C move [ssCtrl,ssLeft] 20,22",
                             "C up mbLeft [ssCtrl,ssLeft] 20,22",
                             "C click",
                             "C down mbRight [ssAlt] 3,4",
                             "C up mbRight [ssRight] 3,4",
                             "C down mbMiddle [] 1,2",
                             "C up mbMiddle [ssShift,ssMiddle] 1,2",
                         }));

  // Wheel buttons: no press, release or click, in either direction.
  for (unsigned wheel : {Button4, Button5}) {
    rig.Press(c, wheel, 5, 5);
    rig.Release(c, wheel, 5, 5);
  }
  EXPECT_EQ(rig.Drain(), Lines{});

  // Real motion: the server reports the warped pointer in the window it is
  // over, relative to that window (the form is at the screen's origin; there
  // is no window manager).
  XWarpPointer(rig.x.Dpy(), None, RootWindow(rig.x.Dpy(), 0), 0, 0, 0, 0, 8 + 30, 70 + 31);
  XFlush(rig.x.Dpy());
  ASSERT_TRUE(rig.scene.PumpUntil([&] { return !rig.log.lines.empty(); }));
  EXPECT_EQ(rig.Drain(), Lines{"C move [] 30,31"});
  XWarpPointer(rig.x.Dpy(), None, InputRig::W(rig.b), 0, 0, 0, 0, 5, 6);
  XFlush(rig.x.Dpy());
  ASSERT_TRUE(rig.scene.PumpUntil([&] { return !rig.log.lines.empty(); }));
  EXPECT_EQ(rig.Drain(), Lines{"B move [] 5,6"});
}

TEST(FrameworkInput, ClickNeedsALeftPressAndReleaseInside) {
  struct Step {
    bool press;
    unsigned button;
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
      {"press and release inside", {{true, Button1, 10, 10}, {false, Button1, 40, 30}}, 1},
      {"release at the far corner", {{true, Button1, 0, 0}, {false, Button1, 63, 47}}, 1},
      {"release right of it", {{true, Button1, 10, 10}, {false, Button1, 64, 10}}, 0},
      {"release below it", {{true, Button1, 10, 10}, {false, Button1, 10, 48}}, 0},
      {"release left of it", {{true, Button1, 10, 10}, {false, Button1, -1, 10}}, 0},
      {"release without a press", {{false, Button1, 10, 10}}, 0},
      {"right button", {{true, Button3, 10, 10}, {false, Button3, 10, 10}}, 0},
      {"middle button", {{true, Button2, 10, 10}, {false, Button2, 10, 10}}, 0},
      {"two clicks", {{true, Button1, 1, 1}, {false, Button1, 1, 1}, {true, Button1, 2, 2}, {false, Button1, 2, 2}}, 2},
      {"one press, two releases", {{true, Button1, 1, 1}, {false, Button1, 1, 1}, {false, Button1, 1, 1}}, 1},
  };
  InputRig rig;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    for (const Step& s : k.steps) rig.Button(rig.c, s.press, s.button, s.x, s.y, 0);
    Lines lines = rig.Drain();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "C click"), k.clicks);
    EXPECT_EQ(lines.size(), k.steps.size() + size_t(k.clicks));  // every press and release arrived
  }
}

TEST(FrameworkInput, PressMovesTheFocusBetweenTabStopViews) {
  InputRig rig;
  auto click = [&](TCountingView* v, unsigned button = Button1) {
    rig.Press(v, button, 5, 5);
    rig.Release(v, button, 5, 5);
  };
  auto focusLines = [&] {
    Lines out;
    for (const std::string& l : rig.Drain())
      if (l.ends_with(" enter") || l.ends_with(" exit")) out.push_back(l);
    return out;
  };

  click(rig.a);
  EXPECT_EQ(focusLines(), Lines{"A enter"});
  EXPECT_TRUE(rig.a->Focused());

  click(rig.a);  // already focused
  EXPECT_EQ(focusLines(), Lines{});

  click(rig.b);
  EXPECT_EQ(focusLines(), (Lines{"A exit", "B enter"}));
  EXPECT_TRUE(rig.b->Focused());
  EXPECT_FALSE(rig.a->Focused());

  click(rig.c);  // no TabStop: the focus stays where it is
  EXPECT_EQ(focusLines(), Lines{});
  EXPECT_TRUE(rig.b->Focused());

  click(rig.a, Button4);  // the wheel does not focus
  click(rig.a, Button5);
  EXPECT_EQ(focusLines(), Lines{});
  EXPECT_TRUE(rig.b->Focused());

  click(rig.a);
  EXPECT_EQ(focusLines(), (Lines{"B exit", "A enter"}));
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
  InputRig rig;
  Freer freer;
  freer.target = rig.c;
  rig.c->SetOnMouseUp(TMouseEvent::Bind<&Freer::FreeOnUp>(&freer));
  rig.c->SetOnClick(TNotifyEvent::Bind<&Freer::Click>(&freer));
  rig.Press(rig.c, Button1, 5, 5);
  rig.Release(rig.c, Button1, 5, 5);
  rig.c = nullptr;
  rig.Drain();
  EXPECT_EQ(freer.target, nullptr);
  EXPECT_EQ(freer.clicks, 0);

  // A press on a TabStop view whose OnEnter frees it.
  freer.target = rig.b;
  rig.b->SetOnEnter(TNotifyEvent::Bind<&Freer::FreeOnEnter>(&freer));
  rig.Press(rig.b, Button1, 5, 5);
  rig.b = nullptr;
  Lines lines = rig.Drain();
  EXPECT_EQ(freer.target, nullptr);
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("B ", 0) == 0; }), 0);
}
