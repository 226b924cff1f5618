// The modern scene pass against the legacy one: the same form (axes, fog in
// each mode, culling, polygon mode, ambient light, lighting, flat shading)
// drawn offscreen on a legacy context, on core 3.3 and on OpenGL ES 3.0
// gives the same picture, within two levels but for at most 0.5 % of the pixels. OnPaint
// draws a lit box, through the fixed-function pipeline on the legacy
// context and through the built-in lit-mesh program on the core one. Also:
// a user's program through the prelude, and one that does not compile.
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <array>
#include <cstddef>
#include <cmath>
#include <numbers>
#include <functional>
#include <string>

#include "components/ogl_offscreen_view.h"
#include "framework/core/exceptions.h"
#include "framework/streams/binary_reader.h"
#include "framework/streams/text_form.h"
#include "framework/windowing/forms.h"
#include "tests/offscreen/no_display.h"

namespace {

constexpr int kWidth = 160, kHeight = 120;

// The box's faces: a normal and four corners each, edge 8 about the origin.
struct Face {
  float normal[3];
  float corners[4][3];
};
const Face kBox[6] = {
    {{0, 0, 1}, {{4, 4, 4}, {-4, 4, 4}, {-4, -4, 4}, {4, -4, 4}}},
    {{0, 0, -1}, {{4, 4, -4}, {4, -4, -4}, {-4, -4, -4}, {-4, 4, -4}}},
    {{-1, 0, 0}, {{-4, 4, 4}, {-4, 4, -4}, {-4, -4, -4}, {-4, -4, 4}}},
    {{1, 0, 0}, {{4, 4, 4}, {4, -4, 4}, {4, -4, -4}, {4, 4, -4}}},
    {{0, 1, 0}, {{-4, 4, -4}, {-4, 4, 4}, {4, 4, 4}, {4, 4, -4}}},
    {{0, -1, 0}, {{-4, -4, -4}, {4, -4, -4}, {4, -4, 4}, {-4, -4, 4}}},
};
constexpr float kTurnX = 30, kTurnY = 40;  // the box's own turn, degrees

std::array<float, 16> Turn(float degrees, int axis) {
  float c = std::cos(degrees * std::numbers::pi_v<float> / 180), s = std::sin(degrees * std::numbers::pi_v<float> / 180);
  std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  int a = (axis + 1) % 3, b = (axis + 2) % 3;
  m[size_t(a * 4 + a)] = c;
  m[size_t(b * 4 + b)] = c;
  m[size_t(a * 4 + b)] = s;
  m[size_t(b * 4 + a)] = -s;
  return m;
}

std::array<float, 16> Multiply(const std::array<float, 16>& x, const std::array<float, 16>& y) {
  std::array<float, 16> r{};
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row)
      for (int k = 0; k < 4; ++k) r[size_t(c * 4 + row)] += x[size_t(k * 4 + row)] * y[size_t(c * 4 + k)];
  return r;
}

// Draws the box in whichever pass runs: fixed function, or the lit-mesh
// program of the modern pass with GL's default material.
class BoxPainter : public TObject {
 public:
  std::function<void(TOGLOffscreenView&)> extra;  // more drawing after the box
  void Paint(TObject* sender) {
    auto& view = dynamic_cast<TOGLOffscreenView&>(*sender);
    if (!view.ModernFrame()) {
      glPushMatrix();
      glRotatef(kTurnX, 1, 0, 0);
      glRotatef(kTurnY, 0, 1, 0);
      // Triangles as the modern pass's buffer has them, so that polygons
      // drawn as lines have the same diagonals.
      glBegin(GL_TRIANGLES);
      for (const Face& f : kBox) {
        glNormal3fv(f.normal);
        for (int i : {0, 1, 2, 0, 2, 3}) glVertex3fv(f.corners[i]);
      }
      glEnd();
      glPopMatrix();
    } else {
      DrawModern(view);
    }
    if (extra) extra(view);
  }
  TNotifyEvent Handler() { return TNotifyEvent::Bind<&BoxPainter::Paint>(this); }
  ~BoxPainter() override = default;

 private:
  void DrawModern(TOGLOffscreenView& view) {
    const TOGLMeshProgram* p = view.MeshProgram();
    ASSERT_NE(p, nullptr) << view.ProgramError();
    if (!vao_ || serial_ != view.ContextSerial()) {
      serial_ = view.ContextSerial();
      std::vector<float> v;
      for (const Face& f : kBox)
        for (int i : {0, 1, 2, 0, 2, 3}) {
          v.insert(v.end(), f.corners[i], f.corners[i] + 3);
          v.insert(v.end(), f.normal, f.normal + 3);
        }
      glGenVertexArrays(1, &vao_);
      glBindVertexArray(vao_);
      glGenBuffers(1, &vbo_);
      glBindBuffer(GL_ARRAY_BUFFER, vbo_);
      glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
      glVertexAttribPointer(TOGLMeshProgram::kPosition, 3, GL_FLOAT, GL_FALSE, 24, nullptr);
      glVertexAttribPointer(TOGLMeshProgram::kNormal, 3, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<void*>(12));
      glEnableVertexAttribArray(TOGLMeshProgram::kPosition);
      glEnableVertexAttribArray(TOGLMeshProgram::kNormal);
    }
    glUseProgram(p->program);
    glBindVertexArray(vao_);
    glVertexAttrib4f(TOGLMeshProgram::kColor, 1, 1, 1, 1);
    auto model = Multiply(Turn(kTurnX, 0), Turn(kTurnY, 1));
    glUniformMatrix4fv(p->model, 1, GL_FALSE, model.data());
    glUniform4f(p->ambient, 0.2f, 0.2f, 0.2f, 1);
    glUniform4f(p->diffuse, 0.8f, 0.8f, 0.8f, 1);
    glUniform4f(p->specular, 0, 0, 0, 1);
    glUniform4f(p->emission, 0, 0, 0, 1);
    glUniform1f(p->shininess, 0);
    glUniform1i(p->colorMaterial, 0);
    glDrawArrays(GL_TRIANGLES, 0, 36);
    glBindVertexArray(0);
    glUseProgram(0);
  }
  GLuint vao_ = 0, vbo_ = 0;
  uint64_t serial_ = 0;
};

// The form of every case: a camera 20 out, turned a little, the axes on.
std::string FormText(const std::string& settings, const std::string& camera) {
  return "object Root: TForm\n"
         "  object Shot: TOGLOffscreenView\n"
         "    Width = 160\n"
         "    Height = 120\n"
         "    BackgroundColor = clNavy\n"
         "    Coordinates.Visible = True\n"
         "    Coordinates.Length = 9.0\n"
         "    Coordinates.ColorX = clRed\n"
         "    Coordinates.ColorY = clLime\n"
         "    Coordinates.ColorZ = clAqua\n"
         "    Camera = Camera1\n" +
         settings +
         "  end\n"
         "  object Camera1: TOGLCamera\n"
         "    Position.X = 2.0\n"
         "    Position.Y = 3.0\n"
         "    Position.Z = 20.0\n"
         "    Rotation.X = 10.0\n"
         "    Rotation.Y = -15.0\n"
         "    ViewNear = 1.0\n"
         "    ViewFar = 60.0\n"
         "    ViewAngle = 50.0\n" +
         camera +
         "  end\n"
         "end\n";
}

struct Drawn {
  TBitmapData frame;
  std::string error;
};

enum class Api { legacy, core, es };

// The form's frame on a legacy context, core 3.3 or ES 3.0.
Drawn Draw(const std::string& settings, Api api, BoxPainter& painter, const std::string& camera = "") {
  TForm root(nullptr);
  ReadComponentStream(FormTextToBinary(FormText(settings, camera)), &root);
  auto* view = dynamic_cast<TOGLOffscreenView*>(root.FindComponent("Shot"));
  if (!view) return {};
  if (api == Api::core) {
    view->SetContextVersion(3, 3);
    view->SetContextProfile(cpCore);
  } else if (api == Api::es) {
    view->SetContextAPI(caOpenGLES);
    view->SetContextVersion(3, 0);
  }
  view->SetOnPaint(painter.Handler());
  Drawn d{view->CaptureFrame(), {}};
  d.error = view->ProgramError();
  return d;
}

// Whether this machine gives an ES 3.0 offscreen context: EGL always does
// with Mesa; under Wine, only where the host's driver offers WGL's ES profile.
bool HaveES() {
  TOGLOffscreenView probe(nullptr);
  probe.SetContextAPI(caOpenGLES);
  probe.SetContextVersion(3, 0);
  probe.SetSize(4, 4);
  try {
    probe.CaptureFrame();
    return true;
  } catch (const Exception& e) {
#ifndef _WIN32
    ADD_FAILURE() << e.what();
#endif
    (void)e;
    return false;
  }
}

// Pixels with a channel more than tolerance apart, and where the first is.
struct Difference {
  int count = 0, x = -1, y = -1;
};
Difference Compare(const TBitmapData& a, const TBitmapData& b, int tolerance) {
  Difference d;
  for (int y = 0; y < a.Height; ++y)
    for (int x = 0; x < a.Width; ++x) {
      const uint8_t *p = a.Pixel(x, y), *q = b.Pixel(x, y);
      for (int c = 0; c < 3; ++c)
        if (std::abs(int(p[c]) - int(q[c])) > tolerance) {
          if (d.count++ == 0) d.x = x, d.y = y;
          break;
        }
    }
  return d;
}

// How many pixels differ from the background at all: a case that draws
// next to nothing would compare equal for no reason.
int CountDrawn(const TBitmapData& f) {
  int n = 0;
  for (int y = 0; y < f.Height; ++y)
    for (int x = 0; x < f.Width; ++x)
      if (const uint8_t* p = f.Pixel(x, y); !(p[0] == 0 && p[1] == 0 && p[2] == 128)) ++n;
  return n;
}

struct SceneCase {
  const char* what;
  const char* settings;
  bool onES = true;  // false: a setting ES does not have
  const char* camera = "";  // more of the camera's settings
};
const SceneCase kScenes[] = {
    {"defaults: axes, unlit box", ""},
    {"lighting and ambient", "    Lighting = True\n    ColorAmbient.Color = clMaroon\n"},
    {"linear fog", "    Lighting = True\n    Fog.Enabled = True\n    Fog.Mode = fmLinear\n"
                   "    Fog.StartDepth = 12.0\n    Fog.EndDepth = 30.0\n    Fog.Color.Color = clSilver\n"},
    {"exp fog", "    Fog.Enabled = True\n    Fog.Mode = fmExp\n    Fog.Density = 0.05\n"
                "    Fog.Color.Color = clFuchsia\n"},
    {"exp2 fog", "    Lighting = True\n    Fog.Enabled = True\n    Fog.Mode = fmExp2\n    Fog.Density = 0.04\n"
                 "    Fog.Color.Color = clYellow\n"},
    {"front faces culled", "    Lighting = True\n    CullFace = cfFront\n"},
    {"back faces culled", "    Lighting = True\n    CullFace = cfBack\n"},
    {"polygons as lines", "    Lighting = True\n    PolygonMode = pmLine\n", false},
    {"flat shading, no dithering", "    Lighting = True\n    ShadeModel = smFlat\n    Dithering = False\n"},
    // The turn on the model-view matrix: fog and light in true eye space.
    {"the turn on the model-view matrix, fogged and lit",
     "    Lighting = True\n    Fog.Enabled = True\n    Fog.Mode = fmLinear\n"
     "    Fog.StartDepth = 12.0\n    Fog.EndDepth = 30.0\n    Fog.Color.Color = clSilver\n",
     true, "    RotationMatrix = rmModelView\n"},
};

TEST_F(NoDisplay, ModernPassDrawsWhatTheLegacyPassDraws) {
  TApplication app;
  bool haveES = HaveES();
  for (const SceneCase& c : kScenes) {
    SCOPED_TRACE(c.what);
    BoxPainter legacyPainter;
    Drawn legacy = Draw(c.settings, Api::legacy, legacyPainter, c.camera);
    ASSERT_EQ(legacy.frame.Width, kWidth);
    EXPECT_GT(CountDrawn(legacy.frame), kWidth * kHeight / 50);
    for (Api api : {Api::core, Api::es}) {
      if (api == Api::es && (!c.onES || !haveES)) continue;
      SCOPED_TRACE(api == Api::core ? "core 3.3" : "ES 3.0");
      BoxPainter painter;
      Drawn modern = Draw(c.settings, api, painter, c.camera);
      ASSERT_EQ(modern.error, "");
      ASSERT_EQ(modern.frame.Width, kWidth);
      Difference d = Compare(legacy.frame, modern.frame, 2);
      EXPECT_LE(d.count, kWidth * kHeight / 200) << "first at " << d.x << "," << d.y;
    }
  }
}

// A user's shader that does not compile: BuildProgram gives 0 and one
// message naming the view, the program, the stage and the driver's log; the
// frame is drawn without it (the box and axes of the painter after it), on
// core and on ES; a program that compiles but does not link says so too.
TEST_F(NoDisplay, AUserShaderThatDoesNotCompileIsOneMessageAndTheFrameGoesOn) {
  TApplication app;
  const std::string kSettings = "    Lighting = True\n";
  bool haveES = HaveES();
  for (Api api : {Api::core, Api::es}) {
    if (api == Api::es && !haveES) continue;
    SCOPED_TRACE(api == Api::core ? "core 3.3" : "ES 3.0");
    BoxPainter plain;
    Drawn reference = Draw(kSettings, api, plain);
    unsigned broken = 1, unlinked = 1;
    std::string brokenError, unlinkedError;
    BoxPainter painter;
    painter.extra = [&](TOGLOffscreenView& view) {
      std::string prelude = view.ShaderPrelude();
      broken = view.BuildProgram("broken", prelude + "void main() { gl_Position = undefinedThing; }\n",
                                 prelude + "out vec4 c; void main() { c = vec4(1.0); }\n");
      brokenError = view.ProgramError();
      // Both stages compile; the vertex shader calls a function nothing defines.
      unlinked = view.BuildProgram("unlinked", prelude + "vec4 nowhere(); void main() { gl_Position = nowhere(); }\n",
                                   prelude + "out vec4 c; void main() { c = vec4(1.0); }\n");
      unlinkedError = view.ProgramError();
    };
    Drawn d = Draw(kSettings, api, painter);
    EXPECT_EQ(broken, 0u);
    EXPECT_EQ(brokenError.rfind("Shot: program 'broken': the vertex shader did not compile: ", 0), 0u) << brokenError;
    EXPECT_NE(brokenError.find("undefinedThing"), std::string::npos) << "no driver log: " << brokenError;
    EXPECT_EQ(unlinked, 0u);
    EXPECT_EQ(unlinkedError.rfind("Shot: program 'unlinked' did not link: ", 0), 0u) << unlinkedError;
    EXPECT_TRUE(d.frame == reference.frame) << "the frame is not the one drawn without the broken program";
  }
}

// The block's GLSL declaration and its C++ image agree member for member:
// the driver's std140 offsets of a program using the prelude against
// TOGLSceneBlock's, and the block's size.
TEST_F(NoDisplay, TheSceneBlocksGLSLMatchesItsCppImage) {
  TApplication app;
  struct Member {
    const char* name;
    size_t offset;
  };
  const Member kMembers[] = {
      {"oglProjection", offsetof(TOGLSceneBlock, projection)},
      {"oglView", offsetof(TOGLSceneBlock, view)},
      {"oglNormalMatrix", offsetof(TOGLSceneBlock, normalMatrix)},
      {"oglAmbient", offsetof(TOGLSceneBlock, ambient)},
      {"oglFogColor", offsetof(TOGLSceneBlock, fogColor)},
      {"oglFogParams", offsetof(TOGLSceneBlock, fog)},
      {"oglViewport", offsetof(TOGLSceneBlock, viewport)},
      {"oglState", offsetof(TOGLSceneBlock, state)},
      {"oglLights[0].position", offsetof(TOGLSceneBlock, lights) + offsetof(TOGLSceneLight, position)},
      {"oglLights[0].attenuation", offsetof(TOGLSceneBlock, lights) + offsetof(TOGLSceneLight, attenuation)},
      {"oglLights[7].spotDirection",
       offsetof(TOGLSceneBlock, lights) + 7 * sizeof(TOGLSceneLight) + offsetof(TOGLSceneLight, spotDirection)},
  };
  BoxPainter painter;
  int checked = 0;
  painter.extra = [&](TOGLOffscreenView& view) {
    // Every member read, so that the driver keeps them all.
    std::string prelude = view.ShaderPrelude();
    GLuint program = view.BuildProgram("layout", prelude + R"(
      out vec4 v;
      void main() {
        v = oglProjection[0] + oglView[1] + oglNormalMatrix[2] + oglAmbient + oglFogColor + oglFogParams +
            oglViewport + vec4(oglState);
        for (int i = 0; i < 8; ++i)
          v += oglLights[i].position + oglLights[i].ambient + oglLights[i].diffuse + oglLights[i].specular +
               oglLights[i].spotDirection + oglLights[i].attenuation;
        gl_Position = v;
      })", prelude + "in vec4 v; out vec4 c; void main() { c = v; }\n");
    ASSERT_NE(program, 0u) << view.ProgramError();
    GLuint block = glGetUniformBlockIndex(program, kSceneBlockName);
    ASSERT_NE(block, GL_INVALID_INDEX);
    GLint size = 0, binding = -1;
    glGetActiveUniformBlockiv(program, block, GL_UNIFORM_BLOCK_DATA_SIZE, &size);
    glGetActiveUniformBlockiv(program, block, GL_UNIFORM_BLOCK_BINDING, &binding);
    EXPECT_EQ(size_t(size), sizeof(TOGLSceneBlock));
    EXPECT_EQ(binding, GLint(kSceneBlockBinding));
    for (const Member& m : kMembers) {
      GLuint index = GL_INVALID_INDEX;
      glGetUniformIndices(program, 1, &m.name, &index);
      ASSERT_NE(index, GL_INVALID_INDEX) << m.name;
      GLint offset = -1;
      glGetActiveUniformsiv(program, 1, &index, GL_UNIFORM_OFFSET, &offset);
      EXPECT_EQ(size_t(offset), m.offset) << m.name;
      ++checked;
    }
    glDeleteProgram(program);
  };
  Drawn d = Draw("", Api::core, painter);
  EXPECT_EQ(d.error, "");
  EXPECT_EQ(checked, int(std::size(kMembers)));
}

}  // namespace
