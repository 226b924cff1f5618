// Handlers that raise, on the real window system with real input: each
// exception reaches the application's OnException once, the loop goes on,
// every window keeps painting and no context stays bound; freeing the form
// afterwards, while the handler still raises, neither ends the process nor
// loses or doubles a report.
#include <functional>
#include <string>
#include <vector>

#include "framework/core/exceptions.h"
#include "framework/windowing/timer.h"
#include "tests/gl/input_rig.h"
#include "tests/support/window_probe.h"

namespace {

// Handlers of every shape that raise each time they run, counting the runs.
class TRaiser : public TObject {
 public:
  std::string message;
  bool foreign = false;  // raise an object that is no std::exception
  int calls = 0;

  void Raise() {
    ++calls;
    if (foreign) throw 42;
    throw EInvalidOperation(message);
  }
  void Notify(TObject*) { Raise(); }
  void Key(TObject*, TKey&, TShiftState) { Raise(); }
  void Wheel(TObject*, TShiftState, int, TPoint, bool&) { Raise(); }
  void Close(TObject*, TCloseAction&) { Raise(); }
  void Debug(TObject*, uint32_t, uint32_t, uint32_t, uint32_t, const std::string&) { Raise(); }
  // An OnPaint that makes the driver report an error to the debug output.
  void Provoke(TObject*) {
    glEnable(GLenum(0x7FFF));  // no such capability: GL_INVALID_ENUM
    glGetError();
  }
};

// OnException: what it was given, in order.
class THook : public TObject {
 public:
  std::vector<std::string> messages;
  std::vector<TObject*> senders;
  void Seen(TObject* sender, const Exception& e) {
    messages.push_back(e.Message());
    senders.push_back(sender);
  }
};

struct Case {
  const char* name;
  // Sets the raising handler; returns the sender the hook is told of.
  std::function<TObject*(input::Rig&, TRaiser&)> arm;
  // Makes the handler run through the loop (or the path that calls it).
  std::function<void(input::Rig&, TRaiser&)> trigger;
  bool runsWhileFreeing = false;  // freeing the form runs it once more
};

void PumpUntilCalled(input::Rig& r, TRaiser& raiser, int calls) {
  EXPECT_TRUE(r.scene.PumpUntil([&] { return raiser.calls >= calls; })) << "the handler did not run";
}

const Case kCases[] = {
    {"Paint",
     [](input::Rig& r, TRaiser& x) {
       r.a->SetCamera(r.scene.NewCamera());
       r.a->SetOnPaint(TNotifyEvent::Bind<&TRaiser::Notify>(&x));
       return r.a;
     },
     [](input::Rig& r, TRaiser& x) {
       // Twice: the window that raised is painted again.
       r.a->InvalidateView();
       PumpUntilCalled(r, x, 1);
       r.a->InvalidateView();
       PumpUntilCalled(r, x, 2);
     }},
    {"Timer",
     [](input::Rig& r, TRaiser& x) {
       auto* timer = new TTimer(r.form);
       timer->SetInterval(1);
       timer->SetOnTimer(TNotifyEvent::Bind<&TRaiser::Notify>(&x));
       return timer;
     },
     [](input::Rig& r, TRaiser& x) { PumpUntilCalled(r, x, 3); }},
    {"Key",
     [](input::Rig& r, TRaiser& x) {
       x.foreign = true;
       r.form->SetOnKeyDown(TKeyEvent::Bind<&TRaiser::Key>(&x));
       return r.form;
     },
     [](input::Rig& r, TRaiser& x) {
       r.Tap(input::Key::a);
       r.Tap(input::Key::q);
       r.Drain();
       PumpUntilCalled(r, x, 2);
     }},
    {"Wheel",
     [](input::Rig& r, TRaiser& x) {
       r.a->SetOnMouseWheel(TMouseWheelEvent::Bind<&TRaiser::Wheel>(&x));
       return r.a;
     },
     [](input::Rig& r, TRaiser& x) {
       r.MoveTo(r.a, 10, 10);
       r.Drain();
       r.Notch(input::Wheel::up);
       r.Drain();
       PumpUntilCalled(r, x, 1);
     }},
    {"Resize",
     [](input::Rig& r, TRaiser& x) {
       r.form->SetOnResize(TNotifyEvent::Bind<&TRaiser::Notify>(&x));
       return r.form;
     },
     [](input::Rig& r, TRaiser& x) {
       probe::WindowProbe outside;
       outside.SetBoundsFromOutside(r.form->Handle(), {0, 0, 260, 190});
       PumpUntilCalled(r, x, 1);
       EXPECT_EQ(r.form->Width(), 260);
       // The form still moves its window: the program's own move reaches it.
       r.form->SetBounds(30, 20, 260, 190);
       platform::Flush();
       EXPECT_TRUE(r.scene.PumpUntil([&] {
         auto b = outside.BoundsOf(r.form->Handle());
         return b && b->x == 30 && b->y == 20;
       }));
     }},
    {"ContextCreated",
     [](input::Rig& r, TRaiser& x) {
       r.a->SetOnContextCreated(TNotifyEvent::Bind<&TRaiser::Notify>(&x));
       return r.a;
     },
     [](input::Rig& r, TRaiser&) {
       r.a->RecreateWnd();
       EXPECT_TRUE(r.a->IsContextValid());
     }},
    {"ContextDestroying",
     [](input::Rig& r, TRaiser& x) {
       r.a->SetOnContextDestroying(TNotifyEvent::Bind<&TRaiser::Notify>(&x));
       return r.a;
     },
     [](input::Rig& r, TRaiser&) {
       r.a->RecreateWnd();
       EXPECT_TRUE(r.a->IsContextValid());
     },
     true},
    {"DebugMessage",
     [](input::Rig& r, TRaiser& x) {
       r.a->SetDebugContext(true);
       r.a->SetOnDebugMessage(TDebugMessageEvent::Bind<&TRaiser::Debug>(&x));
       r.a->SetCamera(r.scene.NewCamera());
       r.a->SetOnPaint(TNotifyEvent::Bind<&TRaiser::Provoke>(&x));
       return r.a;
     },
     [](input::Rig& r, TRaiser& x) {
       // The driver calls the handler inside glEnable, through its own frames.
       r.a->InvalidateView();
       PumpUntilCalled(r, x, 1);
     }},
    {"Close",
     [](input::Rig& r, TRaiser& x) {
       r.form->SetOnClose(TCloseEvent::Bind<&TRaiser::Close>(&x));
       return r.form;
     },
     [](input::Rig& r, TRaiser& x) {
       r.in.SendCloseRequest(r.form->Handle());
       PumpUntilCalled(r, x, 1);
       EXPECT_TRUE(r.form->Visible()) << "a close handler that raises keeps the form open";
     }},
};

class HandlerExceptions : public ::testing::TestWithParam<size_t> {};

TEST_P(HandlerExceptions, ReachTheHookOnceAndEveryWindowKeepsPainting) {
  const Case& c = kCases[GetParam()];
  input::Rig r;
  ASSERT_TRUE(r.ok);
  THook hook;
  Application->SetOnException(TExceptionEvent::Bind<&THook::Seen>(&hook));
  TRaiser raiser;
  raiser.message = std::string(c.name) + ": raised";
  TObject* sender = c.arm(r, raiser);
  c.trigger(r, raiser);

  ASSERT_GE(raiser.calls, 1);
  std::string expected = raiser.foreign ? "unknown exception" : raiser.message;
  EXPECT_EQ(hook.messages, std::vector<std::string>(size_t(raiser.calls), expected));
  EXPECT_EQ(hook.senders, std::vector<TObject*>(size_t(raiser.calls), sender));
  EXPECT_EQ(platform::GetCurrentContext(), 0u) << "a context stayed bound";

  // Every view still paints a whole frame (the one whose OnPaint raises is
  // painted and reports again).
  int swapsA = 0, swapsB = 0;
  r.a->beforeSwap = [&] { ++swapsA; };
  r.b->beforeSwap = [&] { ++swapsB; };
  int paintsA = r.a->paints, paintsC = r.c->paints;
  for (TCountingView* v : {r.a, r.b, r.c}) v->InvalidateView();
  EXPECT_TRUE(r.scene.PumpUntil([&] { return r.a->paints > paintsA && swapsB > 0 && r.c->paints > paintsC; }));
  if (std::string(c.name) != "Paint") {
    EXPECT_GT(swapsA, 0);
  }
  EXPECT_EQ(hook.messages.size(), size_t(raiser.calls));
  EXPECT_EQ(platform::GetCurrentContext(), 0u);

  // Freeing the form with the handler still set.
  int before = raiser.calls;
  delete r.form;
  EXPECT_EQ(raiser.calls, before + (c.runsWhileFreeing ? 1 : 0));
  EXPECT_EQ(hook.messages.size(), size_t(raiser.calls));
  EXPECT_EQ(platform::GetCurrentContext(), 0u);
}

std::string CaseName(const ::testing::TestParamInfo<size_t>& info) { return kCases[info.param].name; }

INSTANTIATE_TEST_SUITE_P(Handlers, HandlerExceptions, ::testing::Range<size_t>(0, std::size(kCases)), CaseName);

}  // namespace
