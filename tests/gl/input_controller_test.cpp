// A camera controller on a view, driven by real input (XTEST on Xvfb,
// SendInput on Windows): it moves the camera while the view's own published
// handlers still fire first, a handler that stops a key or marks a notch handled keeps it from
// the controller, a drag ends when the form loses the focus, a click gives a
// view without TabStop the focus while a controller uses its keys, and a
// controller without a camera (freed) does nothing.
#include <cmath>

#include "components/ogl_camera_controller.h"
#include "tests/gl/input_rig.h"

namespace {

using namespace input;

struct ControllerRig : Rig {
  ControllerRig() {
    camera = scene.NewCamera();
    a->SetCamera(camera);
    controller = new TOGLCameraController(form);
    controller->SetView(a);
    controller->SetCamera(camera);
    a->SetFocus();
    Drain();
  }
  std::vector<float> State() const {
    return {camera->Position()->X(), camera->Position()->Y(), camera->Position()->Z(), camera->Rotation()->X(),
            camera->Rotation()->Y()};
  }
  TOGLCamera* camera = nullptr;
  TOGLCameraController* controller = nullptr;
};

TEST(InputController, SteersTheCameraAndTheViewsHandlersStillFire) {
  ControllerRig rig;
  ASSERT_TRUE(rig.ok);
  const std::vector<float> home = rig.State();

  // A left drag of 20 pixels to the right: the turn grows by 20 x 0.5 degrees.
  rig.MoveTo(rig.a, 10, 10);
  rig.PressButton(Button::left, true);
  rig.MoveTo(rig.a, 30, 10);
  rig.PressButton(Button::left, false);
  Lines lines = rig.Drain();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "A button-down 0"), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "A button-up 0 Left"), 1);
  EXPECT_FLOAT_EQ(rig.camera->Rotation()->Y(), 10.0f);

  // The wheel: the view's handler sees the notch, then the controller zooms
  // and the notch goes no further (the form does not see it).
  float distance = std::hypot(rig.camera->Position()->X(), rig.camera->Position()->Y(), rig.camera->Position()->Z());
  rig.Notch(Wheel::up);
  EXPECT_EQ(rig.Drain(), (Lines{"A wheel 120 @30,10"}));
  EXPECT_NEAR(std::hypot(rig.camera->Position()->X(), rig.camera->Position()->Y(), rig.camera->Position()->Z()),
              distance * 0.9f, 1e-4);

  // A handler that marks the notch handled keeps it from the controller.
  rig.log.handleWheelAt = "A";
  std::vector<float> before = rig.State();
  rig.Notch(Wheel::up);
  EXPECT_EQ(rig.Drain(), (Lines{"A wheel 120 @30,10"}));
  EXPECT_EQ(rig.State(), before);

  // Keys: the view's OnKeyDown fires and the arrow orbits ...
  rig.Tap(Key::left);
  EXPECT_EQ(rig.Drain(), (Lines{"A down " + std::to_string(vkLeft), "A up " + std::to_string(vkLeft)}));
  EXPECT_FLOAT_EQ(rig.camera->Rotation()->Y(), 5.0f);
  // ... unless the handler stops the key.
  rig.log.stopKey = vkLeft;
  rig.log.stopAt = "A";
  rig.Tap(Key::left);
  rig.Drain();
  EXPECT_FLOAT_EQ(rig.camera->Rotation()->Y(), 5.0f);

  // Home gives back the camera as it was attached.
  rig.Tap(Key::home);
  rig.Drain();
  EXPECT_EQ(rig.State(), home);

  // A drag cut by the focus leaving the form orbits no more afterwards.
  rig.MoveTo(rig.a, 10, 10);
  rig.PressButton(Button::left, true);
  rig.MoveTo(rig.a, 20, 10);
  rig.Drain();
  rig.in.DropFocus();
  rig.Drain();
  before = rig.State();
  rig.MoveTo(rig.a, 50, 30);
  rig.PressButton(Button::left, false);
  rig.Drain();
  EXPECT_EQ(rig.State(), before);
}

// C has no TabStop: the click focuses it because its controller uses keys,
// so the arrows orbit with no TabStop set; disabled, it takes no focus.
TEST(InputController, AClickFocusesAViewWithoutTabStopForItsKeys) {
  Rig rig;
  ASSERT_TRUE(rig.ok);
  TOGLCamera* camera = rig.scene.NewCamera();
  rig.c->SetCamera(camera);
  auto* controller = new TOGLCameraController(rig.form);
  controller->SetView(rig.c);
  controller->SetCamera(camera);
  ASSERT_FALSE(rig.c->TabStop());

  rig.Tap(Key::left);  // nothing focused yet: the form's key, no orbit
  EXPECT_EQ(rig.Drain(), (Lines{"Form down " + std::to_string(vkLeft), "Form up " + std::to_string(vkLeft)}));
  EXPECT_FLOAT_EQ(camera->Rotation()->Y(), 0.0f);

  rig.MoveTo(rig.c, 10, 10);
  rig.Click(Button::left);
  Lines lines = rig.Drain();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "C focus"), 1);
  EXPECT_TRUE(rig.c->Focused());
  rig.Tap(Key::left);
  EXPECT_EQ(rig.Drain(), (Lines{"C down " + std::to_string(vkLeft), "C up " + std::to_string(vkLeft)}));
  EXPECT_FLOAT_EQ(std::fabs(camera->Rotation()->Y()), 5.0f);  // one key step of orbit
  // Tab still passes it by: TabStop alone decides that.
  rig.Tap(Key::tab);
  rig.Drain();
  EXPECT_TRUE(rig.a->Focused());
  rig.Tap(Key::tab);
  rig.Drain();
  EXPECT_TRUE(rig.b->Focused());

  controller->SetEnabled(false);
  rig.MoveTo(rig.c, 12, 12);
  rig.Click(Button::left);
  lines = rig.Drain();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "C focus"), 0);
  EXPECT_TRUE(rig.b->Focused());
}

TEST(InputController, WithItsCameraFreedItDoesNothing) {
  ControllerRig rig;
  ASSERT_TRUE(rig.ok);
  rig.a->SetCamera(nullptr);
  delete rig.camera;
  EXPECT_EQ(rig.controller->Camera(), nullptr);
  rig.MoveTo(rig.a, 10, 10);
  rig.PressButton(Button::left, true);
  rig.MoveTo(rig.a, 30, 20);
  rig.PressButton(Button::left, false);
  rig.Notch(Wheel::down);
  rig.Tap(Key::right);
  rig.Tap(Key::home);
  Lines lines = rig.Drain();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "A wheel -120 @30,20"), 1);  // on to the form: unhandled
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Form wheel -120 @38,28"), 1);
}

}  // namespace
