// Worlds on windowed views: several views show one world and each change
// repaints every one of them once, however many changes a loop turn makes;
// a real click on a mesh (XTEST on Xvfb, SendInput on Windows) fires the
// view's OnClick, then the mesh's, and a click beside it only the view's;
// a real double-click with a camera controller makes the point hit its target.
#include "components/ogl_camera_controller.h"
#include "components/world/ogl_light.h"
#include "components/world/ogl_mesh.h"
#include "components/world/ogl_world.h"
#include "tests/gl/input_rig.h"

namespace {

using namespace input;

// A sphere of diameter 2 at the origin, seen by views looking down -Z from (0, 0, 5).
struct TBall {
  TOGLWorld* world;
  TOGLMesh* ball;
  explicit TBall(TComponent* owner) {
    world = new TOGLWorld(owner);
    auto* light = new TOGLLight(owner);
    light->SetParentComponent(world);
    ball = new TOGLMesh(owner);
    ball->SetName("Ball");
    ball->SetShape(msSphere);
    ball->SetSize(2);
    ball->SetParentComponent(world);
  }
};

TEST(WorldViews, EachChangeRepaintsEveryViewShowingTheWorldOnce) {
  // Paints are counted: on the shared server other tests' windows would
  // expose these views and add paints of their own.
  PrivateDisplay display;
  GLScene scene;
  TCountingView* second = scene.AddView(100, 8);
  TOGLCamera* camera = scene.NewCamera();
  TBall b(scene.form);
  for (TOGLView* v : {static_cast<TOGLView*>(scene.view), static_cast<TOGLView*>(second)}) {
    v->SetCamera(camera);
    v->SetWorld(b.world);
  }
  ASSERT_TRUE(scene.Show());
  ASSERT_TRUE(scene.PumpUntil([&] { return scene.view->paints > 0 && second->paints > 0; }));
  scene.Pump(5);
  int first = scene.view->paints, other = second->paints;

  // Three changes in one turn: one frame each.
  b.ball->Position()->SetX(0.5f);
  b.ball->Color()->SetRed(0.1f);
  b.world->Ambient()->SetGreen(0.6f);
  ASSERT_TRUE(scene.PumpUntil([&] { return scene.view->paints > first && second->paints > other; }));
  scene.Pump(5);
  EXPECT_EQ(scene.view->paints, first + 1);
  EXPECT_EQ(second->paints, other + 1);

  // The world freed: both views let go of it and repaint.
  delete b.world;
  EXPECT_EQ(scene.view->World(), nullptr);
  EXPECT_EQ(second->World(), nullptr);
  ASSERT_TRUE(scene.PumpUntil([&] { return scene.view->paints > first + 1 && second->paints > other + 1; }));
}

struct WorldRig : Rig {
  WorldRig() : ball(form) {
    camera = scene.NewCamera();
    a->SetCamera(camera);
    a->SetWorld(ball.world);
    ball.ball->SetOnClick(TNotifyEvent::Bind<&EventLog::Click>(&log));
    Drain();
  }
  TOGLCamera* camera = nullptr;
  TBall ball;
};

TEST(WorldViews, AClickOnAMeshFiresItsOnClickAfterTheViews) {
  WorldRig rig;
  ASSERT_TRUE(rig.ok);
  rig.MoveTo(rig.a, 32, 24);  // the middle of the 64x48 view: the ball
  rig.Click(Button::left);
  Lines lines = rig.Drain();
  auto view = std::find(lines.begin(), lines.end(), "A click");
  auto ball = std::find(lines.begin(), lines.end(), "Ball click");
  ASSERT_NE(view, lines.end());
  ASSERT_NE(ball, lines.end());
  EXPECT_LT(view, ball);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Ball click"), 1);

  rig.MoveTo(rig.a, 2, 2);  // beside the ball
  rig.Click(Button::left);
  lines = rig.Drain();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "A click"), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Ball click"), 0);
}

TEST(WorldViews, ADoubleClickOnAMeshMovesTheControllersTargetThere) {
  WorldRig rig;
  ASSERT_TRUE(rig.ok);
  auto* controller = new TOGLCameraController(rig.form);
  controller->SetView(rig.a);
  controller->SetCamera(rig.camera);
  TPickResult hit = rig.a->PickAt(40, 20);
  ASSERT_TRUE(hit);
  rig.MoveTo(rig.a, 40, 20);
  rig.Click(Button::left);
  rig.Click(Button::left);
  rig.Drain();
  EXPECT_NEAR(controller->Target()->X(), hit.point.x, 1e-4);
  EXPECT_NEAR(controller->Target()->Y(), hit.point.y, 1e-4);
  EXPECT_NEAR(controller->Target()->Z(), hit.point.z, 1e-4);
  // The camera stayed where it was, turned to face the point.
  EXPECT_EQ(rig.camera->Position()->Z(), 5.0f);
  EXPECT_GT(rig.camera->Rotation()->Y(), 0.0f);
}

}  // namespace
