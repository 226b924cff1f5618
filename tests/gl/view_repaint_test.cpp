// When the view asks for a repaint: plain-valued setters only while a
// context exists and only for a real change; the camera and the settings
// objects always, creating the window; detaching the camera leaves frames of
// background only. (Many requests merging into one frame: on the headless
// backend, tests/headless/view_frames_test.cpp.)
#include <string>
#include <vector>

#include "tests/gl/gl_fixture.h"

namespace {

// One setter under test. set has to pass a value other than the default, since the default again
// would be no change and request no repaint; stored reads the value back through the getter.
struct PlainSetter {
  std::string name;
  std::function<void(TOGLView*)> set;        // a value other than the default
  std::function<bool(const TOGLView*)> stored;
};

// Both PlainSetter tests run over this list, so a setter added here is checked with and without a
// context.
std::vector<PlainSetter> PlainSetters() {
  return {
      {"Antialiasing", [](TOGLView* v) { v->SetAntialiasing(true); },
       [](const TOGLView* v) { return v->Antialiasing(); }},
      {"BackgroundColor", [](TOGLView* v) { v->SetBackgroundColor(clGreen); },
       [](const TOGLView* v) { return v->BackgroundColor() == clGreen; }},
      {"CullFace", [](TOGLView* v) { v->SetCullFace(cfBack); },
       [](const TOGLView* v) { return v->CullFace() == cfBack; }},
      {"Dithering", [](TOGLView* v) { v->SetDithering(false); },
       [](const TOGLView* v) { return !v->Dithering(); }},
      {"Lighting", [](TOGLView* v) { v->SetLighting(true); },
       [](const TOGLView* v) { return v->Lighting(); }},
      {"PerspectiveCorrection", [](TOGLView* v) { v->SetPerspectiveCorrection(quNicest); },
       [](const TOGLView* v) { return v->PerspectiveCorrection() == quNicest; }},
      {"PolygonMode", [](TOGLView* v) { v->SetPolygonMode(pmLine); },
       [](const TOGLView* v) { return v->PolygonMode() == pmLine; }},
      {"ShadeModel", [](TOGLView* v) { v->SetShadeModel(smFlat); },
       [](const TOGLView* v) { return v->ShadeModel() == smFlat; }},
  };
}

TEST(ViewRepaint, PlainSetterBeforeTheWindowStoresAndRequestsNothing) {
  for (const PlainSetter& s : PlainSetters()) {
    SCOPED_TRACE(s.name);
    // A new scene for each setter, so that no window or pending repaint is left from the one
    // before.
    GLScene scene;
    s.set(scene.view);
    EXPECT_TRUE(s.stored(scene.view));
    EXPECT_FALSE(scene.view->HandleAllocated());
    EXPECT_FALSE(scene.form->HandleAllocated());
    EXPECT_FALSE(scene.view->HasUpdateRegion());
    // Gives a request that was only queued the chance to show up as a paint.
    scene.Pump(3);
    EXPECT_EQ(scene.view->paints, 0);
  }
}

TEST(ViewRepaint, PlainSetterWithAContextRequestsOnlyOnARealChange) {
  for (const PlainSetter& s : PlainSetters()) {
    SCOPED_TRACE(s.name);
    GLScene scene;
    scene.view->HandleNeeded();
    ASSERT_TRUE(scene.view->IsContextValid());
    // Creating the window can leave a repaint pending. It is painted away first, or the update
    // region seen after the setter would prove nothing.
    ASSERT_TRUE(scene.Paint());
    ASSERT_FALSE(scene.view->HasUpdateRegion());

    s.set(scene.view);
    EXPECT_TRUE(scene.view->HasUpdateRegion());
    // The repaint has to be done before the second call, so that an update region found after it
    // could only come from that call.
    ASSERT_TRUE(scene.PumpUntil([&] { return !scene.view->HasUpdateRegion(); }));

    s.set(scene.view);  // the same value again
    EXPECT_FALSE(scene.view->HasUpdateRegion());
  }
}

TEST(ViewRepaint, CameraAndSettingsObjectsRequestARepaintThatCreatesTheWindow) {
  // Each change runs on a scene with no window yet and is itself what creates it, unlike the plain
  // setters, which only store their value at that point.
  struct Case {
    std::string name;
    std::function<void(GLScene&)> change;
  };
  const std::vector<Case> cases = {
      {"SetCamera", [](GLScene& s) { s.view->SetCamera(s.NewCamera()); }},
      {"SetCamera(nullptr)", [](GLScene& s) { s.view->SetCamera(nullptr); }},
      {"Fog.Density", [](GLScene& s) { s.view->Fog()->SetDensity(0.5f); }},
      {"ColorAmbient.Color", [](GLScene& s) { s.view->ColorAmbient()->SetColor(clWhite); }},
      {"Coordinates.Length", [](GLScene& s) { s.view->Coordinates()->SetLength(30); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GLScene scene;
    c.change(scene);
    EXPECT_TRUE(scene.view->HandleAllocated());
    EXPECT_TRUE(scene.view->IsContextValid());
    EXPECT_TRUE(scene.view->HasUpdateRegion());
    // Waits for exactly one frame, although the form was never shown.
    ASSERT_TRUE(scene.PumpUntil([&] { return scene.view->frames == 1; }));
  }
}

TEST(ViewRepaint, CameraSetToNilGivesFramesOfBackgroundOnly) {
  GLScene scene;
  TCountingView* view = scene.view;
  view->SetBackgroundColor(clGreen);
  TPaintProbe probe;
  // Covers the green background with red, so the centre colour tells whether the handler drew in a
  // frame.
  probe.draw = [] { FillViewport(1, 0, 0); };
  view->SetOnPaint(probe.Handler());
  std::vector<int> center;  // red, green, blue
  // Reads the frame before the swap, after which the back buffer's content is undefined. The hook
  // is needed because the paint handler is not called without a camera and so could not see a
  // frame of background only.
  view->beforeSwap = [&] {
    // Element 24 * 64 + 32 = 1568 is the middle of the 64 x 48 view.
    Rgba c = ReadBackBuffer(64, 48)[24 * 64 + 32];
    center = {c.r, c.g, c.b};
  };
  view->SetCamera(scene.NewCamera());
  ASSERT_TRUE(scene.Show());
  ASSERT_TRUE(scene.Paint());
  EXPECT_EQ(center, (std::vector<int>{255, 0, 0}));

  int calls = probe.calls;
  int frames = view->frames;
  view->SetCamera(nullptr);
  EXPECT_EQ(view->Camera(), nullptr);
  EXPECT_TRUE(view->HasUpdateRegion());
  ASSERT_TRUE(scene.PumpUntil([&] { return view->frames > frames; }));
  // The new frame came without a handler call, and its centre is clGreen, (0, 128, 0), instead of
  // the handler's red.
  EXPECT_EQ(probe.calls, calls);
  EXPECT_EQ(center, (std::vector<int>{0, 128, 0}));
}

}  // namespace
