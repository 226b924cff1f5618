// The camera's matrices against what the legacy scene pass really loads
// (read back from the driver inside OnPaint), for a table of cameras and
// both RotationMatrix values; the clip matrix the same for both; and the
// reason rmModelView exists: eye-space fog that follows an orbit.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>

#include "components/ogl_camera_controller.h"
#include "components/ogl_offscreen_view.h"
#include "tests/offscreen/no_display.h"

namespace {

class PaintProbe : public TObject {
 public:
  std::function<void()> body;
  void Paint(TObject*) { body(); }
  TNotifyEvent Handler() { return TNotifyEvent::Bind<&PaintProbe::Paint>(this); }
};

struct CameraCase {
  const char* what;
  int width, height;
  float position[3], rotation[3];
  float viewNear, viewFar, viewAngle;
};

const CameraCase kCameras[] = {
    {"defaults", 160, 120, {0, 0.2f, 2}, {0, 0, 0}, 0.1f, 10, 45},
    {"turned on all three axes", 160, 120, {1.5f, -2, 7}, {30, -45, 10}, 0.1f, 10, 45},
    {"right angles", 64, 64, {0, 0, 10}, {90, 180, -90}, 1, 100, 60},
    {"wide and far", 400, 50, {-3, 4, -25}, {-12.5f, 200, 0}, 0.5f, 1000, 30},
    {"tall and narrow-angled", 30, 300, {0.25f, 0.5f, 0.75f}, {5, 5, 5}, 0.01f, 2, 1},
    {"angle 180", 100, 100, {0, 0, 3}, {0, 33, 0}, 0.1f, 10, 180},
    // gluPerspective leaves the matrix alone for these: the identity.
    {"angle 0", 100, 80, {0, 1, 2}, {10, 20, 30}, 0.1f, 10, 0},
    {"near equal to far", 100, 80, {0, 1, 2}, {10, 20, 30}, 5, 5, 45},
};

void Aim(TOGLCamera& camera, const CameraCase& c, TRotationMatrix mode) {
  camera.Position()->SetX(c.position[0]);
  camera.Position()->SetY(c.position[1]);
  camera.Position()->SetZ(c.position[2]);
  camera.Rotation()->SetX(c.rotation[0]);
  camera.Rotation()->SetY(c.rotation[1]);
  camera.Rotation()->SetZ(c.rotation[2]);
  camera.SetViewNear(c.viewNear);
  camera.SetViewFar(c.viewFar);
  camera.SetViewAngle(c.viewAngle);
  camera.SetRotationMatrix(mode);
}

// Equal to a few units in the last place of the matrix's largest element:
// the driver composes the matrix in single precision, we in double.
void ExpectNear(const TOGLMatrix& ours, const GLfloat (&driver)[16], const char* which) {
  float scale = 1;
  for (float v : driver) scale = std::max(scale, std::fabs(v));
  for (int i = 0; i < 16; ++i)
    EXPECT_NEAR(ours[size_t(i)], driver[i], 4e-6f * scale) << which << " element " << i;
}

TOGLMatrix Multiply(const TOGLMatrix& a, const TOGLMatrix& b) {
  TOGLMatrix p{};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      double sum = 0;
      for (int k = 0; k < 4; ++k) sum += double(a[size_t(k * 4 + r)]) * double(b[size_t(c * 4 + k)]);
      p[size_t(c * 4 + r)] = float(sum);
    }
  return p;
}

TEST_F(NoDisplay, CameraMatricesAreWhatTheLegacyPassLoads) {
  for (const CameraCase& c : kCameras) {
    TOGLMatrix clip[2];
    for (TRotationMatrix mode : {rmProjection, rmModelView}) {
      SCOPED_TRACE(std::string(c.what) + (mode == rmModelView ? ", rmModelView" : ", rmProjection"));
      TOGLCamera camera(nullptr);
      Aim(camera, c, mode);
      TOGLOffscreenView view(nullptr);
      view.SetSize(c.width, c.height);
      view.SetCamera(&camera);
      GLfloat projection[16] = {}, modelView[16] = {};
      PaintProbe probe;
      probe.body = [&] {
        glGetFloatv(GL_PROJECTION_MATRIX, projection);
        glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
      };
      view.SetOnPaint(probe.Handler());
      view.CaptureFrame();
      ExpectNear(view.ProjectionMatrix(), projection, "projection");
      ExpectNear(view.ViewMatrix(), modelView, "model-view");
      // The view's getters are the camera's at the view's aspect.
      EXPECT_EQ(view.ProjectionMatrix(), camera.ProjectionMatrix(float(c.width) / float(c.height)));
      EXPECT_EQ(view.ViewMatrix(), camera.ViewMatrix());
      clip[mode] = Multiply(view.ProjectionMatrix(), view.ViewMatrix());
    }
    SCOPED_TRACE(c.what);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(clip[0][size_t(i)], clip[1][size_t(i)], 1e-4f) << "clip element " << i;
  }
}

// Linear fog from 5 to 15, the camera 10 out and aimed at the origin: the
// vertical axis is half fogged. With rmModelView it stays so as the camera
// orbits about that axis; with rmProjection the fog sees only the
// translation, which at 90 degrees leaves the axis at depth 0, unfogged.
TEST_F(NoDisplay, ModelViewTurnKeepsTheFogOfAnOrbit) {
  auto axisColour = [](TRotationMatrix mode, float degrees) {
    TOGLCamera camera(nullptr);
    camera.Position()->SetY(0);
    camera.Position()->SetZ(10);
    camera.SetViewFar(100);
    camera.SetRotationMatrix(mode);
    TOGLCameraController controller(nullptr);
    controller.SetCamera(&camera);
    controller.Orbit(degrees / controller.RotateSpeed(), 0);
    TOGLOffscreenView view(nullptr);
    view.SetSize(65, 49);
    view.SetCamera(&camera);
    view.Coordinates()->SetVisible(true);
    view.Coordinates()->SetLength(3);
    view.Fog()->SetEnabled(true);
    view.Fog()->SetMode(fmLinear);
    view.Fog()->SetStartDepth(5);
    view.Fog()->SetEndDepth(15);
    TBitmapData frame = view.CaptureFrame();
    // The brightest pixel of a row above the middle: the axis's.
    const uint8_t* best = frame.Pixel(0, 12);
    for (int x = 1; x < frame.Width; ++x)
      if (frame.Pixel(x, 12)[1] > best[1]) best = frame.Pixel(x, 12);
    return std::array<int, 3>{best[0], best[1], best[2]};
  };
  auto expectNear = [](std::array<int, 3> got, std::array<int, 3> want, int tolerance) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[size_t(i)], want[size_t(i)], tolerance) << "channel " << i;
  };
  // Green (0, 128, 0) halfway to the white fog.
  const std::array<int, 3> halfFogged{128, 192, 128};
  for (float degrees : {0.0f, 90.0f, 180.0f}) {
    SCOPED_TRACE(degrees);
    expectNear(axisColour(rmModelView, degrees), halfFogged, 2);
  }
  expectNear(axisColour(rmProjection, 0), halfFogged, 2);
  expectNear(axisColour(rmProjection, 90), {0, 128, 0}, 2);
}

}  // namespace
