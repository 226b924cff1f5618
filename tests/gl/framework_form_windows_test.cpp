// A form's windows as the window system sees them: re-creating a shown form's
// window brings back its child windows with their bounds, visibility, tab
// order and picture; freeing a form with a view, a camera and a timer, after
// freeing some of them first in any order, leaves no window on the server
// and no timer running.
// Needs on X11: Xvfb with GLX (private servers: the window tree is read
// from outside).
#include <algorithm>
#include <string>
#include <vector>

#include "framework/windowing/timer.h"
#include "tests/gl/gl_fixture.h"
#include "tests/support/window_probe.h"

namespace {

using probe::Bounds;
using probe::WaitFor;
using platform::WindowId;

std::vector<WindowId> Sorted(std::vector<WindowId> v) {
  std::sort(v.begin(), v.end());
  return v;
}

TEST(FrameworkFormWindows, RecreatedFormBringsBackItsChildren) {
  PrivateDisplay server;
  probe::WindowProbe x;
  ASSERT_TRUE(x.Ok());
  GLScene scene;
  TForm* form = scene.form;
  TCountingView* shown = scene.view;  // at (8, 8), 64x48
  shown->SetBackgroundColor(clGreen);
  shown->SetTabStop(true);
  auto* hidden = new TCountingView(form);
  hidden->SetParent(form);
  hidden->SetBounds(80, 8, 32, 24);
  hidden->SetVisible(false);
  hidden->SetTabOrder(0);
  std::vector<int> drawn;  // the shown view's last frame at (20, 20): red, green, blue
  shown->beforeSwap = [&] {
    Rgba c = ReadBackBuffer(64, 48)[(47 - 20) * 64 + 20];
    drawn = {c.r, c.g, c.b};
  };
  ASSERT_TRUE(scene.Show());

  WindowId oldForm = form->Handle();
  ASSERT_EQ(Sorted(x.Children(oldForm)), Sorted({shown->Handle(), hidden->Handle()}));
  int paints = shown->paints;

  form->RecreateWnd();
  platform::Flush();

  WindowId newForm = form->Handle();
  EXPECT_NE(newForm, oldForm);
  EXPECT_TRUE(WaitFor([&] { return !x.Exists(oldForm); })) << "the old form window is still there";
  EXPECT_TRUE(WaitFor([&] { return x.Visible(newForm); })) << "the shown form is not on screen again";
  ASSERT_EQ(form->ControlCount(), 2);
  EXPECT_EQ(form->Controls(0), shown);
  EXPECT_EQ(form->Controls(1), hidden);
  EXPECT_EQ(Sorted(x.Children(newForm)), Sorted({shown->Handle(), hidden->Handle()}));
  EXPECT_EQ(x.BoundsOf(shown->Handle()), (Bounds{8, 8, 64, 48}));
  EXPECT_EQ(x.BoundsOf(hidden->Handle()), (Bounds{80, 8, 32, 24}));
  EXPECT_TRUE(WaitFor([&] { return x.Visible(shown->Handle()); }));
  EXPECT_FALSE(x.Visible(hidden->Handle()));
  EXPECT_TRUE(shown->TabStop());
  EXPECT_EQ(hidden->TabOrder(), 0);
  EXPECT_EQ(shown->TabOrder(), 1);

  // The window system exposes the new window and the view draws its
  // picture again.
  drawn.clear();
  ASSERT_TRUE(scene.PumpUntil([&] { return shown->paints > paints; }));
  EXPECT_EQ(drawn, (std::vector<int>{0, 128, 0}));
}

TEST(FrameworkFormWindows, FreedFormLeavesNoWindowBehind) {
  struct Case {
    const char* name;
    bool timerFirst;                  // the timer is made before the view and camera
    std::vector<std::string> freed;   // freed one by one before the form
  };
  const Case cases[] = {
      {"form only", false, {}},
      {"form only, timer made first", true, {}},
      {"view", false, {"view"}},
      {"camera", true, {"camera"}},
      {"timer", false, {"timer"}},
      {"camera, timer, view", false, {"camera", "timer", "view"}},
      {"timer, view, camera", true, {"timer", "view", "camera"}},
      {"view, camera, timer", true, {"view", "camera", "timer"}},
  };
  PrivateDisplay server;
  probe::WindowProbe x;
  ASSERT_TRUE(x.Ok());
  const std::vector<WindowId> before = Sorted(x.TopLevels());

  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    GLScene scene;
    TForm* form = scene.form;
    int ticks = 0;
    struct Ticker : TObject {
      int* ticks;
      void Tick(TObject*) { ++*ticks; }
    } ticker;
    ticker.ticks = &ticks;
    TTimer* timer = nullptr;
    auto makeTimer = [&] {
      timer = new TTimer(form);
      timer->SetInterval(5);
      timer->SetOnTimer(TNotifyEvent::Bind<&Ticker::Tick>(&ticker));
    };
    if (k.timerFirst) makeTimer();
    TCountingView* view = scene.view;
    TOGLCamera* camera = scene.NewCamera();
    view->SetCamera(camera);
    if (!k.timerFirst) makeTimer();
    ASSERT_TRUE(scene.Show());
    ASSERT_TRUE(scene.PumpUntil([&] { return ticks > 0 && view->frames > 0; }));
    const WindowId formWindow = form->Handle();
    const WindowId viewWindow = view->Handle();
    ASSERT_EQ(x.Children(formWindow), std::vector<WindowId>{viewWindow});

    for (const std::string& what : k.freed) {
      if (what == "view") {
        delete view;
        view = nullptr;
        message_loop::Pass(false);
        EXPECT_TRUE(WaitFor([&] { return x.Children(formWindow).empty(); })) << "the view's window outlived it";
      } else if (what == "camera") {
        delete camera;
        camera = nullptr;
      } else {
        delete timer;
        timer = nullptr;
      }
      message_loop::Pass(false);
    }
    if (view) {
      EXPECT_EQ(view->Camera(), camera);
    }

    delete form;
    message_loop::Pass(false);  // flushes
    EXPECT_TRUE(WaitFor([&] { return Sorted(x.TopLevels()) == before; })) << "a window outlived the form";
    // Whatever timer there was is gone with the form.
    int seen = ticks;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    message_loop::Pass(false);
    EXPECT_EQ(ticks, seen);
  }
}

}  // namespace
