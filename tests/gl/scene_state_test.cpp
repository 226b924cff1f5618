// The GL state a frame leaves for OnPaint, read from the real driver inside
// OnPaint: the camera's translation alone on the model-view matrix and its
// turn on the projection matrix (so lit colours do not see the turn), and
// lighting, depth test, lights, material and colour in their known state at
// every frame, whatever the previous OnPaint left behind.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "tests/gl/gl_fixture.h"

namespace {

using Mat = std::array<double, 16>;  // column-major, as GL returns it

Mat Mul(const Mat& a, const Mat& b) {
  Mat m{};
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      for (int k = 0; k < 4; ++k) m[c * 4 + r] += a[k * 4 + r] * b[c * 4 + k];
  return m;
}

Mat Identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

// The perspective of a vertical field of view in degrees.
Mat Perspective(double fovy, double aspect, double zNear, double zFar) {
  double f = 1 / std::tan(fovy / 2 * M_PI / 180);
  Mat m{};
  m[0] = f / aspect;
  m[5] = f;
  m[10] = (zFar + zNear) / (zNear - zFar);
  m[11] = -1;
  m[14] = 2 * zFar * zNear / (zNear - zFar);
  return m;
}

// A turn by degrees about one coordinate axis (0 x, 1 y, 2 z), right-handed.
Mat Turn(double degrees, int axis) {
  double c = std::cos(degrees * M_PI / 180), s = std::sin(degrees * M_PI / 180);
  int i = (axis + 1) % 3, j = (axis + 2) % 3;  // the plane the turn moves in
  Mat m = Identity();
  m[i * 4 + i] = c;
  m[j * 4 + i] = -s;
  m[i * 4 + j] = s;
  m[j * 4 + j] = c;
  return m;
}

Mat ReadMatrix(GLenum which) {
  GLfloat f[16];
  glGetFloatv(which, f);
  Mat m;
  for (int k = 0; k < 16; ++k) m[k] = f[k];
  return m;
}

struct CameraCase {
  const char* name;
  float pos[3];
  float rot[3];
};

void PrintTo(const CameraCase& c, std::ostream* os) { *os << c.name; }

class CameraMatrices : public ::testing::TestWithParam<CameraCase> {};

TEST_P(CameraMatrices, TranslationOnModelViewTurnOnProjection) {
  const CameraCase& c = GetParam();
  SceneRig rig;
  SceneView v = rig.AddView(0, 0, 200, 100);
  ASSERT_TRUE(v.view->IsContextValid());
  v.camera->Position()->SetX(c.pos[0]);
  v.camera->Position()->SetY(c.pos[1]);
  v.camera->Position()->SetZ(c.pos[2]);
  v.camera->Rotation()->SetX(c.rot[0]);
  v.camera->Rotation()->SetY(c.rot[1]);
  v.camera->Rotation()->SetZ(c.rot[2]);
  v.camera->SetViewNear(0.5f);
  v.camera->SetViewFar(80);
  v.camera->SetViewAngle(40);

  Mat modelview{}, projection{};
  GLint mode = 0;
  v.probe->body = [&](TObject*) {
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    modelview = ReadMatrix(GL_MODELVIEW_MATRIX);
    projection = ReadMatrix(GL_PROJECTION_MATRIX);
  };
  v.view->RenderScene();
  ASSERT_EQ(v.probe->calls, 1);

  EXPECT_EQ(mode, GL_MODELVIEW);
  Mat translation = Identity();
  for (int k = 0; k < 3; ++k) translation[12 + k] = -c.pos[k];
  for (int k = 0; k < 16; ++k) {
    EXPECT_EQ(modelview[k], translation[k]) << "model-view element " << k;
  }

  // perspective x Rz x Rx x Ry
  Mat expected = Mul(Mul(Mul(Perspective(40, 2, 0.5, 80), Turn(c.rot[2], 2)), Turn(c.rot[0], 0)), Turn(c.rot[1], 1));
  for (int k = 0; k < 16; ++k) {
    EXPECT_NEAR(projection[k], expected[k], 1e-5 * std::max(1.0, std::fabs(expected[k]))) << "projection element " << k;
  }
}

INSTANTIATE_TEST_SUITE_P(Cameras, CameraMatrices,
                         ::testing::Values(CameraCase{"Default", {0, 0.2f, 2}, {0, 0, 0}},
                                           CameraCase{"Demo", {0, 20, 60}, {15, 0, 0}},
                                           CameraCase{"TurnedAboutAllAxes", {1.5f, -2, 7}, {10, 20, 30}}),
                         [](const ::testing::TestParamInfo<CameraCase>& info) { return std::string(info.param.name); });

// Lit vertex colours from feedback mode, for points with a few normals under
// an eye-fixed light: a turn of the camera changes where the points land but
// not their colours, because the turn is not on the model-view matrix.
struct Fed {
  std::vector<std::array<GLfloat, 3>> where;
  std::vector<std::array<GLfloat, 4>> colour;
};

Fed LitPointsThroughFeedback() {
  GLfloat buffer[256];
  glFeedbackBuffer(256, GL_3D_COLOR, buffer);
  glRenderMode(GL_FEEDBACK);
  glEnable(GL_LIGHTING);
  glPushMatrix();
  glLoadIdentity();
  const GLfloat direction[] = {0, 0, 1, 0};  // from the viewer, fixed to the eye
  glLightfv(GL_LIGHT0, GL_POSITION, direction);
  glPopMatrix();
  const GLfloat normals[][3] = {{0, 0, 1}, {0, 0.6f, 0.8f}, {0.8f, 0, 0.6f}};
  glBegin(GL_POINTS);
  for (int i = 0; i < 3; ++i) {
    glNormal3fv(normals[i]);
    glVertex3f(0.2f * GLfloat(i), 0, 0);
  }
  glEnd();
  GLint n = glRenderMode(GL_RENDER);
  Fed fed;
  for (GLint k = 0; k + 8 <= n;) {
    if (buffer[k] != GL_POINT_TOKEN) break;
    fed.where.push_back({buffer[k + 1], buffer[k + 2], buffer[k + 3]});
    fed.colour.push_back({buffer[k + 4], buffer[k + 5], buffer[k + 6], buffer[k + 7]});
    k += 8;
  }
  return fed;
}

TEST(SceneLighting, CameraTurnLeavesLitColoursAlone) {
  SceneRig rig;
  SceneView v = rig.AddView(0, 0, 100, 100);
  ASSERT_TRUE(v.view->IsContextValid());
  v.camera->Position()->SetY(0);
  v.camera->Position()->SetZ(5);
  v.camera->SetViewFar(50);

  Fed straight, turned;
  v.probe->body = [&](TObject*) { straight = LitPointsThroughFeedback(); };
  v.view->RenderScene();
  v.camera->Rotation()->SetX(15);
  v.probe->body = [&](TObject*) { turned = LitPointsThroughFeedback(); };
  v.view->RenderScene();

  ASSERT_EQ(straight.colour.size(), 3u);
  ASSERT_EQ(turned.colour.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE("point " + std::to_string(i));
    EXPECT_NE(straight.where[i][1], turned.where[i][1]);  // the turn moved it on screen
    for (int k = 0; k < 4; ++k) EXPECT_EQ(straight.colour[i][k], turned.colour[i][k]);
  }
  // Facing the light: global ambient 0.2 x material ambient 0.2 plus diffuse
  // 0.8 (light 0's default diffuse is white); 0.8 x 0.8 further round.
  EXPECT_NEAR(straight.colour[0][0], 0.04 + 0.8, 1e-3);
  EXPECT_NEAR(straight.colour[1][0], 0.04 + 0.8 * 0.8, 1e-3);
}

// OnPaint runs with lighting as set, depth test on, all eight lights on, the
// default material on both faces, white colour, solid lines: at every frame,
// after an OnPaint that changed all of them.
class PaintState : public ::testing::TestWithParam<bool> {};

TEST_P(PaintState, KnownStateAtEveryFrame) {
  const bool lighting = GetParam();
  SceneRig rig;
  SceneView v = rig.AddView(0, 0, 64, 64);
  ASSERT_TRUE(v.view->IsContextValid());
  v.view->SetLighting(lighting);

  v.probe->body = [&](TObject*) {
    EXPECT_EQ(bool(glIsEnabled(GL_LIGHTING)), lighting);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_FOG));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    for (int i = 0; i < 8; ++i) {
      EXPECT_TRUE(glIsEnabled(GLenum(GL_LIGHT0 + i))) << "light " << i;
    }
    struct {
      GLenum pname;
      GLfloat value[4];
    } const material[] = {{GL_AMBIENT, {0.2f, 0.2f, 0.2f, 1}},
                          {GL_DIFFUSE, {0.8f, 0.8f, 0.8f, 1}},
                          {GL_SPECULAR, {0, 0, 0, 1}},
                          {GL_EMISSION, {0, 0, 0, 1}}};
    for (GLenum face : {GL_FRONT, GL_BACK}) {
      for (const auto& m : material) {
        GLfloat got[4];
        glGetMaterialfv(face, m.pname, got);
        for (int k = 0; k < 4; ++k) {
          EXPECT_EQ(got[k], m.value[k]) << "material " << m.pname << " face " << face;
        }
      }
      GLfloat shininess = -1;
      glGetMaterialfv(face, GL_SHININESS, &shininess);
      EXPECT_EQ(shininess, 0.0f);
    }
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(colour[k], 1.0f);

    // Leave everything changed for the next frame.
    if (lighting) glDisable(GL_LIGHTING);
    else glEnable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_FOG);
    glEnable(GL_CULL_FACE);
    for (int i = 0; i < 8; ++i) glDisable(GLenum(GL_LIGHT0 + i));
    const GLfloat odd[] = {0.3f, 0.1f, 0.7f, 0.5f};
    for (GLenum pname : {GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR, GL_EMISSION}) glMaterialfv(GL_FRONT_AND_BACK, pname, odd);
    glMateriali(GL_FRONT_AND_BACK, GL_SHININESS, 60);
    glColor4f(0.1f, 0.2f, 0.3f, 0.4f);
  };
  for (int frame = 1; frame <= 2; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    v.view->RenderScene();
  }
  EXPECT_EQ(v.probe->calls, 2);
}

INSTANTIATE_TEST_SUITE_P(Lighting, PaintState, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "LightingTrue" : "LightingFalse");
                         });

}  // namespace
