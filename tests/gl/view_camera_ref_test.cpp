// The view's camera reference is not owned and never dangles: a deleted
// camera leaves the view without one, a deleted view leaves its camera
// without a handler, and a camera the view stopped using no longer reaches
// it. Run under AddressSanitizer, a call through a stale pointer fails here.
#include "tests/gl/gl_fixture.h"

namespace {

struct CameraScene : GLScene {
  CameraScene() {
    view->SetOnPaint(probe.Handler());
    camera = NewCamera();
    view->SetCamera(camera);
    EXPECT_TRUE(PumpUntil([&] { return view->frames == 1; }));
    EXPECT_EQ(probe.calls, 1);
  }
  TPaintProbe probe;
  TOGLCamera* camera = nullptr;
};

TEST(ViewCameraRef, DeletedCameraLeavesTheViewWithoutOne) {
  CameraScene scene;
  TCountingView* view = scene.view;
  delete scene.camera;
  EXPECT_EQ(view->Camera(), nullptr);
  // The next frame is background only: no scene pass, no OnPaint.
  ASSERT_TRUE(scene.PumpUntil([&] { return view->frames == 2; }));
  ASSERT_TRUE(scene.Paint());
  EXPECT_EQ(view->frames, 3);
  EXPECT_EQ(scene.probe.calls, 1);
}

TEST(ViewCameraRef, DeletedViewLeavesTheCameraWithoutHandler) {
  CameraScene scene;
  TOGLCamera* camera = scene.camera;
  ASSERT_TRUE(camera->OnChange());
  delete scene.view;
  scene.view = nullptr;
  EXPECT_FALSE(camera->OnChange());
  camera->Position()->SetX(3);  // calls nothing
  camera->SetViewAngle(30);
  scene.Pump(3);
  EXPECT_EQ(scene.probe.calls, 1);
}

TEST(ViewCameraRef, AnotherCameraDetachesTheFirst) {
  CameraScene scene;
  TCountingView* view = scene.view;
  TOGLCamera* first = scene.camera;
  TOGLCamera* second = scene.NewCamera();
  view->SetCamera(second);
  EXPECT_FALSE(first->OnChange());
  EXPECT_TRUE(second->OnChange());
  ASSERT_TRUE(scene.PumpUntil([&] { return !view->HasUpdateRegion(); }));

  first->Position()->SetX(7);
  EXPECT_FALSE(view->HasUpdateRegion());
  second->Position()->SetX(7);
  EXPECT_TRUE(view->HasUpdateRegion());

  // The first camera's end no longer concerns the view.
  ASSERT_TRUE(scene.PumpUntil([&] { return !view->HasUpdateRegion(); }));
  delete first;
  EXPECT_EQ(view->Camera(), second);
  EXPECT_FALSE(view->HasUpdateRegion());
}

TEST(ViewCameraRef, CameraSharedByTwoViewsIsClearedInBoth) {
  CameraScene scene;
  auto* other = new TCountingView(scene.form);
  other->SetParent(scene.form);
  other->SetBounds(80, 8, 32, 32);
  other->SetCamera(scene.camera);  // the camera's handler now reaches `other`
  ASSERT_TRUE(scene.PumpUntil([&] { return other->frames == 1; }));

  delete scene.camera;
  EXPECT_EQ(scene.view->Camera(), nullptr);
  EXPECT_EQ(other->Camera(), nullptr);
  int frames = other->frames;
  ASSERT_TRUE(scene.PumpUntil([&] { return other->frames > frames; }));
  EXPECT_EQ(scene.probe.calls, 1);
}

TEST(ViewCameraRef, FormFreesViewsAndCamerasInEitherOrder) {
  for (bool cameraFirst : {true, false}) {
    SCOPED_TRACE(cameraFirst ? "camera made before the view" : "view made before the camera");
    GLScene scene;
    TOGLCamera* camera = cameraFirst ? scene.NewCamera() : nullptr;
    auto* view = new TCountingView(scene.form);
    view->SetParent(scene.form);
    if (!camera) camera = scene.NewCamera();
    view->SetCamera(camera);
    scene.view->SetCamera(camera);
    ASSERT_TRUE(scene.PumpUntil([&] { return view->frames == 1 && scene.view->frames == 1; }));
    // GLScene's destructor frees the form with all of them.
  }
}

}  // namespace
