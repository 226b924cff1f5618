// The view's rendering context on the real window system: made when the
// window is made (not in design mode), bound only while a frame is drawn, and
// replaced when the window is re-created, with the old context gone (seen
// from outside through the window probe) and the next frame drawn with the
// same settings.
#include "tests/gl/gl_fixture.h"

#include "tests/support/window_probe.h"

namespace {

using probe::Rgb;
using probe::WaitFor;

TEST(ViewContext, CreatedWithTheWindowAndBoundOnlyDuringAFrame) {
  GLScene scene;
  TCountingView* view = scene.view;
  EXPECT_FALSE(view->IsContextValid());
  EXPECT_EQ(view->Surface(), 0u);
  EXPECT_EQ(view->RC(), 0u);

  platform::WindowId window = view->Handle();
  ASSERT_TRUE(view->IsContextValid());
  EXPECT_EQ(view->Surface(), window);
  ASSERT_TRUE(platform::WindowSurface(window).has_value());
  EXPECT_TRUE(platform::WindowSurface(window)->gl);
  EXPECT_FALSE(view->IsContextCurrent());

  TPaintProbe probe;
  bool currentInPaint = false;
  probe.draw = [&] { currentInPaint = view->IsContextCurrent(); };
  view->SetOnPaint(probe.Handler());
  view->SetCamera(scene.NewCamera());
  ASSERT_TRUE(scene.Paint());
  EXPECT_EQ(probe.calls, 1);
  EXPECT_TRUE(currentInPaint);
  EXPECT_FALSE(view->IsContextCurrent());
  EXPECT_EQ(platform::GetCurrentContext(), 0u);
}

TEST(ViewContext, NoneInDesignModeAndPaintDrawsNothing) {
  GLScene scene;
  TCountingView* view = scene.view;
  view->SetDesigning(true);
  TPaintProbe probe;
  view->SetOnPaint(probe.Handler());
  view->SetCamera(scene.NewCamera());  // asks for a repaint: makes the window

  ASSERT_TRUE(view->HandleAllocated());
  EXPECT_FALSE(view->IsContextValid());
  EXPECT_EQ(view->Surface(), 0u);
  ASSERT_TRUE(scene.Show());
  ASSERT_TRUE(scene.Paint());
  EXPECT_GE(view->paints, 2);
  EXPECT_EQ(view->frames, 0);
  EXPECT_EQ(probe.calls, 0);

  // Re-creating the window in design mode makes no context either.
  view->RecreateWnd();
  ASSERT_TRUE(scene.Paint());
  EXPECT_FALSE(view->IsContextValid());
  EXPECT_EQ(view->frames, 0);
}

// Ways the framework destroys the view's window and makes it again.
struct Recreation {
  const char* name;
  void (*run)(GLScene&);
  bool asksForRepaint;  // the re-created view requests its own frame
};
const Recreation kRecreations[] = {
    {"view RecreateWnd", [](GLScene& s) { s.view->RecreateWnd(); }, true},
    {"form RecreateWnd", [](GLScene& s) { s.form->RecreateWnd(); }, false},
    {"new parent",
     [](GLScene& s) {
       auto* other = new TForm(s.form);
       other->HandleNeeded();
       s.view->SetParent(other);
     },
     false},
};

TEST(ViewContext, RecreatedWindowReplacesTheContextAndKeepsTheSettings) {
  probe::WindowProbe x;
  ASSERT_TRUE(x.Ok());
  for (const Recreation& r : kRecreations) {
    SCOPED_TRACE(r.name);
    GLScene scene;
    TCountingView* view = scene.view;
    view->SetBackgroundColor(clBlue);
    view->SetCullFace(cfFront);
    TPaintProbe probe;
    probe.x = 10;
    probe.y = 10;
    GLint cull[2] = {};
    probe.draw = [&] {
      cull[0] = glIsEnabled(GL_CULL_FACE);
      glGetIntegerv(GL_CULL_FACE_MODE, &cull[1]);
    };
    view->SetOnPaint(probe.Handler());
    view->SetCamera(scene.NewCamera());
    ASSERT_TRUE(scene.Paint());

    platform::WindowId oldWindow = view->Handle();
    probe::ContextMark oldContext = x.Mark(view->RC(), view->Surface());
    ASSERT_NE(oldContext.id, 0u);
    ASSERT_TRUE(x.ContextExists(oldContext));
    ASSERT_TRUE(x.Exists(oldWindow));
    int framesBefore = view->frames;

    r.run(scene);

    ASSERT_TRUE(view->HandleAllocated());
    EXPECT_NE(view->Handle(), oldWindow);
    ASSERT_TRUE(view->IsContextValid());
    EXPECT_EQ(view->Surface(), view->Handle());
    probe::ContextMark newContext = x.Mark(view->RC(), view->Surface());
    EXPECT_NE(newContext.id, oldContext.id);
    EXPECT_TRUE(x.ContextExists(newContext));
    platform::Flush();
    EXPECT_TRUE(WaitFor([&] { return !x.Exists(oldWindow); }));
    EXPECT_TRUE(WaitFor([&] { return !x.ContextExists(oldContext); })) << "the old context was not released";

    // The next frame draws with the settings the view kept.
    if (r.asksForRepaint) EXPECT_TRUE(view->HasUpdateRegion());
    else view->InvalidateView();
    probe.rgb[0] = probe.rgb[1] = probe.rgb[2] = 7;
    cull[0] = cull[1] = 0;
    ASSERT_TRUE(scene.PumpUntil([&] { return view->frames > framesBefore; }));
    EXPECT_EQ(probe.calls, 2);
    EXPECT_EQ((Rgb{probe.rgb[0], probe.rgb[1], probe.rgb[2]}), (Rgb{0, 0, 255}));
    EXPECT_EQ(cull[0], GL_TRUE);
    EXPECT_EQ(cull[1], GL_FRONT);

    // Destroying the view releases the last context.
    delete view;
    platform::Flush();
    EXPECT_TRUE(WaitFor([&] { return !x.ContextExists(newContext); }));
  }
}

}  // namespace
