// TOGLCameraController without a display: the orbit, pan, zoom and Home
// arithmetic as a table of moves and the camera and target they leave; the
// range checks of its settings; freed links; a form holding a controller
// written, read back and written again.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "components/ogl_camera_controller.h"
#include "framework/core/props.h"
#include "tests/unit/stream_fixture.h"

namespace {

struct V3 {
  float x, y, z;
};

// Checks the three components against an absolute tolerance of 1e-4, since the expected values
// come from float sines, cosines and roots that need not match to the last bit. The trace tells
// whether Position, Rotation or Target was off, and a miss does not stop the remaining checks.
void ExpectNear(const TOGLVector* v, V3 want, const char* what) {
  SCOPED_TRACE(what);
  EXPECT_NEAR(v->X(), want.x, 1e-4);
  EXPECT_NEAR(v->Y(), want.y, 1e-4);
  EXPECT_NEAR(v->Z(), want.z, 1e-4);
}

// A camera four units in front of the origin, looking at it.
struct Rig {
  // Must stay the first member: the two initialisers below pass its address, and members are built
  // in the order declared. The raw pointers need no delete because the owner frees what it owns.
  TComponent owner{nullptr};
  TOGLCamera* camera = new TOGLCamera(&owner);
  TOGLCameraController* controller = new TOGLCameraController(&owner);
  Rig() {
    // All three coordinates are set because a new camera stands at (0, 0.2, 2). This comes before
    // SetCamera, as the table's Home row expects to return to (0, 0, 4) without having called
    // StoreHome.
    camera->Position()->SetX(0);
    camera->Position()->SetY(0);
    camera->Position()->SetZ(4);
    controller->SetCamera(camera);
  }
};

TEST(CameraController, OrbitPanZoomAndHomeArithmetic) {
  using C = TOGLCameraController;
  struct Case {
    const char* name;
    std::function<void(C&)> moves;
    V3 position, rotation, target;
  };
  const float s30 = 0.5f, c30 = std::sqrt(3.0f) / 2;
  const Case cases[] = {
      // RotateSpeed 0.5: 180 pixels turn 90 degrees; the camera goes round to -X.
      {"orbit right", [](C& c) { c.Orbit(180, 0); }, {-4, 0, 0}, {0, 90, 0}, {0, 0, 0}},
      {"orbit left", [](C& c) { c.Orbit(-180, 0); }, {4, 0, 0}, {0, -90, 0}, {0, 0, 0}},
      {"orbit down tilts up", [](C& c) { c.Orbit(0, 60); }, {0, 4 * s30, 4 * c30}, {30, 0, 0}, {0, 0, 0}},
      {"tilt stops at 89 degrees", [](C& c) { c.Orbit(0, 1000); },
       {0, 4 * std::sin(89 * 3.14159265f / 180), 4 * std::cos(89 * 3.14159265f / 180)}, {89, 0, 0}, {0, 0, 0}},
      {"InvertY", [](C& c) { c.SetInvertY(true); c.Orbit(0, 60); }, {0, -4 * s30, 4 * c30}, {-30, 0, 0}, {0, 0, 0}},
      {"turn folds into (-180, 180]", [](C& c) { c.Orbit(800, 0); },
       {-4 * std::sin(40 * 3.14159265f / 180), 0, 4 * std::cos(40 * 3.14159265f / 180)}, {0, 40, 0}, {0, 0, 0}},
      // Not aimed at the moved target: it first faces it from where it is,
      // then goes a quarter round it, (-1, 0, 4) from the target becoming (-4, 0, -1).
      {"orbit about a target it is not aimed at", [](C& c) { c.Target()->SetX(1); c.Orbit(180, 0); }, {-3, 0, -1},
       {0, 90 + float(std::atan(0.25) * 180 / 3.14159265358979), 0}, {1, 0, 0}},
      // PanSpeed 0.002 at distance 4: 100 pixels move 0.8.
      {"pan right", [](C& c) { c.Pan(100, 0); }, {-0.8f, 0, 4}, {0, 0, 0}, {-0.8f, 0, 0}},
      {"pan down", [](C& c) { c.Pan(0, 50); }, {0, 0.4f, 4}, {0, 0, 0}, {0, 0.4f, 0}},
      {"pan after a quarter turn", [](C& c) { c.Orbit(180, 0); c.Pan(100, 0); }, {-4, 0, -0.8f}, {0, 90, 0},
       {0, 0, -0.8f}},
      // ZoomSpeed 0.1: a notch takes a tenth of the distance off, or gives it back.
      {"zoom in", [](C& c) { c.Zoom(1); }, {0, 0, 3.6f}, {0, 0, 0}, {0, 0, 0}},
      {"zoom in and out", [](C& c) { c.Zoom(2); c.Zoom(-2); }, {0, 0, 4}, {0, 0, 0}, {0, 0, 0}},
      {"zoom stops at MinDistance", [](C& c) { c.Zoom(100); }, {0, 0, 0.1f}, {0, 0, 0}, {0, 0, 0}},
      {"zoom stops at MaxDistance", [](C& c) { c.SetMaxDistance(5); c.Zoom(-10); }, {0, 0, 5}, {0, 0, 0}, {0, 0, 0}},
      {"MaxDistance below MinDistance", [](C& c) { c.SetMinDistance(6); c.SetMaxDistance(5); c.Zoom(1); },
       {0, 0, 6}, {0, 0, 0}, {0, 0, 0}},
      {"a camera on its target backs off along its axis", [](C& c) { c.Camera()->Position()->SetZ(0); c.Zoom(-1); },
       {0, 0, 0.1f}, {0, 0, 0}, {0, 0, 0}},
      {"Home after orbit, pan and zoom", [](C& c) { c.Orbit(33, -71); c.Pan(12, 40); c.Zoom(3); c.Home(); },
       {0, 0, 4}, {0, 0, 0}, {0, 0, 0}},
      {"speeds of 0 move nothing", [](C& c) { c.SetRotateSpeed(0); c.SetPanSpeed(0); c.SetZoomSpeed(0);
                                           c.Orbit(50, 50); c.Pan(50, 50); c.Zoom(3); },
       {0, 0, 4}, {0, 0, 0}, {0, 0, 0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Rig rig;
    k.moves(*rig.controller);
    ExpectNear(rig.camera->Position(), k.position, "Position");
    ExpectNear(rig.camera->Rotation(), k.rotation, "Rotation");
    ExpectNear(rig.controller->Target(), k.target, "Target");
  }
}

// Compares with EXPECT_EQ, not a tolerance: Home has to put the stored numbers back, not undo the
// moves or work the pose out again from angles and distance.
TEST(CameraController, HomeIsExactlyTheStoredState) {
  Rig rig;
  rig.camera->Position()->SetX(0.1f);
  rig.camera->Rotation()->SetZ(7.3f);
  rig.controller->Target()->SetY(-0.7f);
  // Stored after the three edits, so that these are what Home returns to. The orbits and the pan
  // that follow must not alter the stored state.
  rig.controller->StoreHome();
  // Each pass turns 13.7 * 0.5 = 6.85 degrees, 342.5 in all, which gives rounding errors room to
  // pile up before Home.
  for (int i = 0; i < 50; ++i) rig.controller->Orbit(13.7f, -3.1f);
  rig.controller->Pan(3, 4);
  rig.controller->Home();
  EXPECT_EQ(rig.camera->Position()->X(), 0.1f);
  EXPECT_EQ(rig.camera->Position()->Y(), 0.0f);
  EXPECT_EQ(rig.camera->Position()->Z(), 4.0f);
  EXPECT_EQ(rig.camera->Rotation()->X(), 0.0f);
  EXPECT_EQ(rig.camera->Rotation()->Y(), 0.0f);
  EXPECT_EQ(rig.camera->Rotation()->Z(), 7.3f);
  EXPECT_EQ(rig.controller->Target()->Y(), -0.7f);
}

TEST(CameraController, OutOfRangeSettingsAreRefusedByName) {
  using Getter = Single (TOGLCameraController::*)() const;
  using Setter = void (TOGLCameraController::*)(Single);
  // Getter and setter are held as member pointers, so one loop can run the same checks on all five
  // settings.
  struct Prop {
    const char* name;
    Getter get;
    Setter set;
    std::vector<float> refused;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  using C = TOGLCameraController;
  // ZoomSpeed refuses 1 and above because a notch in scales the distance by 1 minus the speed: 1
  // would put the camera on its target, 2 beyond it.
  const Prop props[] = {
      {"RotateSpeed", &C::RotateSpeed, &C::SetRotateSpeed, {-1, nan, inf, -inf}},
      {"PanSpeed", &C::PanSpeed, &C::SetPanSpeed, {-0.5f, nan, inf}},
      {"ZoomSpeed", &C::ZoomSpeed, &C::SetZoomSpeed, {-0.1f, nan, inf, 1, 2}},
      {"MinDistance", &C::MinDistance, &C::SetMinDistance, {0, -1, nan, inf}},
      {"MaxDistance", &C::MaxDistance, &C::SetMaxDistance, {-1, nan, inf}},
  };
  TComponent owner(nullptr);
  auto* c = new TOGLCameraController(&owner);
  // The name is needed by the message check, which looks for text such as "Controller1.PanSpeed".
  c->SetName("Controller1");
  for (const Prop& p : props) {
    for (float v : p.refused) {
      SCOPED_TRACE(std::string(p.name) + " = " + std::to_string(v));
      // Read again before each attempt, to show that a refused value leaves the property as it
      // was. A NaN that slipped in would fail this too, as it equals nothing.
      Single before = (c->*p.get)();
      try {
        (c->*p.set)(v);
        // Reached only when the setter did not throw. The failure is not fatal, so the remaining
        // values are still tried.
        ADD_FAILURE() << "taken";
      } catch (const EInvalidOperation& e) {
        EXPECT_NE(std::string(e.what()).find(std::string("Controller1.") + p.name), std::string::npos) << e.what();
      }
      EXPECT_EQ((c->*p.get)(), before);
    }
    (c->*p.set)(0.5f);  // a good value is taken
    // 0.5 lies within the range of all five settings and is exact in binary, so it can be compared
    // with EXPECT_EQ.
    EXPECT_EQ((c->*p.get)(), 0.5f) << p.name;
  }
}

TEST(CameraController, FreedViewOrCameraLeavesNothingBehind) {
  TComponent owner(nullptr);
  auto* view = new TOGLView(&owner);
  auto* camera = new TOGLCamera(&owner);
  auto* c = new TOGLCameraController(&owner);
  c->SetView(view);
  c->SetCamera(camera);
  // Deleted directly while its owner and the controller live on, so the controller has to drop its
  // pointer when the camera goes.
  delete camera;
  EXPECT_EQ(c->Camera(), nullptr);
  c->Orbit(10, 10);  // nothing to move, nothing raised
  c->Zoom(1);
  c->Pan(1, 1);
  c->Home();
  delete view;
  EXPECT_EQ(c->View(), nullptr);
  // And the other way round: a freed controller leaves the view no listener.
  auto* view2 = new TOGLView(&owner);
  auto* c2 = new TOGLCameraController(&owner);
  c2->SetView(view2);
  delete c2;
  // No expectation follows: the test is that these two calls do not touch the deleted controller,
  // which a sanitizer build would report.
  view2->MouseDown(mbLeft, {}, 1, 1);  // would reach a freed listener
  view2->MouseMove({}, 5, 5);
}

// A form with a view, a camera and a controller linking them, and handlers
// of the input events' kinds.
class TOrbitTestForm : public THeadlessForm {
  FW_CLASS(TOrbitTestForm, TForm)
  static TPublished<TOrbitTestForm> Published();
 public:
  // The handlers are empty because they are compared and streamed but need not run. Only their
  // names and parameter lists matter here.
  void ViewKeyDown(TObject*, TKey&, TShiftState) {}
  void ViewKeyPress(TObject*, std::string&) {}
  void ViewWheel(TObject*, TShiftState, int, TPoint, bool&) {}
  void ViewResize(TObject*) {}
};

TPublished<TOrbitTestForm> TOrbitTestForm::Published() {
  using F = TOrbitTestForm;
  static const TMethodInfo methods[] = {
      FW_METHOD(F, ViewKeyDown),
      FW_METHOD(F, ViewKeyPress),
      FW_METHOD(F, ViewWheel),
      FW_METHOD(F, ViewResize),
  };
  return {{{}, {}, methods}};
}

TEST(CameraController, FormWithAControllerWritesReadsAndWritesTheSameBytes) {
  // ActiveControl and View1's Camera name objects that appear only further down, so the reader has
  // to settle such links after the objects exist.
  const std::string text = R"(object Form: TOrbitTestForm
  Caption = 'Orbit'
  ActiveControl = View1
  KeyPreview = True
  OnKeyDown = ViewKeyDown
  object View1: TOGLView
    Camera = Camera1
    TabStop = True
    OnResize = ViewResize
    OnKeyDown = ViewKeyDown
    OnKeyPress = ViewKeyPress
    OnKeyUp = ViewKeyDown
    OnMouseWheel = ViewWheel
    OnMouseWheelHorz = ViewWheel
  end
  object Camera1: TOGLCamera
    Position.X = 1.5
    Rotation.Y = 30.0
  end
  object Controller1: TOGLCameraController
    View = View1
    Camera = Camera1
    Target.X = 0.25
    RotateSpeed = 0.25
    ZoomSpeed = 0.2
    MaxDistance = 50.0
    InvertY = True
    Enabled = False
  end
end
)";
  TOrbitTestForm first;
  ReadComponentStream(Binary(text), &first);
  auto* controller = dynamic_cast<TOGLCameraController*>(first.FindComponent("Controller1"));
  // Fatal, because the lines below dereference the pointer.
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(controller->View(), first.FindComponent("View1"));
  EXPECT_EQ(controller->Camera(), first.FindComponent("Camera1"));
  EXPECT_EQ(controller->Target()->X(), 0.25f);
  EXPECT_EQ(controller->RotateSpeed(), 0.25f);
  EXPECT_TRUE(controller->InvertY());
  EXPECT_FALSE(controller->Enabled());
  auto* view = static_cast<TOGLView*>(first.FindComponent("View1"));
  EXPECT_EQ(first.ActiveControl(), view);
  EXPECT_TRUE(first.KeyPreview());
  // Equal only if both the method and the object match, so this also shows that the handler was
  // bound to this very form.
  EXPECT_EQ(view->OnKeyDown(), TKeyEvent::Bind<&TOrbitTestForm::ViewKeyDown>(&first));
  EXPECT_EQ(view->OnKeyPress(), TKeyPressEvent::Bind<&TOrbitTestForm::ViewKeyPress>(&first));
  EXPECT_EQ(view->OnMouseWheelHorz(), TMouseWheelEvent::Bind<&TOrbitTestForm::ViewWheel>(&first));
  EXPECT_EQ(view->OnResize(), TNotifyEvent::Bind<&TOrbitTestForm::ViewResize>(&first));
  std::vector<uint8_t> once = WriteComponentStream(&first);

  TOrbitTestForm second;
  ReadComponentStream(once, &second);
  // Compares two writes with each other, not with the source text. A property that the writer left
  // out both times would pass here, which is why the values are also checked one by one above.
  EXPECT_EQ(WriteComponentStream(&second), once);
  // Home is the camera as read.
  auto* camera = dynamic_cast<TOGLCamera*>(second.FindComponent("Camera1"));
  auto* c2 = dynamic_cast<TOGLCameraController*>(second.FindComponent("Controller1"));
  // StoreHome is not called: reading the form must by itself have made X 1.5 and turn 30 the home
  // state.
  c2->Orbit(40, 40);
  c2->Home();
  EXPECT_EQ(camera->Position()->X(), 1.5f);
  EXPECT_EQ(camera->Rotation()->Y(), 30.0f);

  // A handler of another kind is refused by name.
  std::string wrongKind = text;
  // 24 is the length of the text replaced. The search cannot hit OnMouseWheelHorz, as it wants "
  // =" right after Wheel. ViewResize is a published method, so only its kind is wrong.
  wrongKind.replace(wrongKind.find("OnMouseWheel = ViewWheel"), 24, "OnMouseWheel = ViewResize");
  TOrbitTestForm fourth;
  try {
    ReadComponentStream(Binary(wrongKind), &fourth);
    ADD_FAILURE() << "a TNotifyEvent handler was bound to OnMouseWheel";
  } catch (const EReadError& e) {
    EXPECT_NE(std::string(e.what()).find("TMouseWheelEvent"), std::string::npos) << e.what();
  }

  // A bad value in a stored form is an error naming the property.
  std::string bad = text;
  // 18 is the length of the text replaced. The same setter check that refuses a negative speed in
  // code must also stop one that comes from a stream.
  bad.replace(bad.find("RotateSpeed = 0.25"), 18, "RotateSpeed = -2.0");
  TOrbitTestForm third;
  try {
    ReadComponentStream(Binary(bad), &third);
    ADD_FAILURE() << "a negative speed was read";
  } catch (const Exception& e) {
    EXPECT_NE(std::string(e.what()).find("RotateSpeed"), std::string::npos) << e.what();
  }
}

}  // namespace
