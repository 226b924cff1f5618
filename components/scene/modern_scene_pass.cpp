// The modern scene pass of every GL view, for core-profile and ES contexts:
// the legacy pass's steps in its order (viewport, projection and view,
// culling, polygon mode on desktop GL, shading, smoothing where the API has
// it, dithering, ambient light, lighting, fog, depth test, the axes, the
// lights), the settings going into the scene block rather than into fixed
// state, then OnPaint. GL calls go through libepoxy.
#include <epoxy/gl.h>

#include <cmath>
#include <cstdio>

#include "components/ogl_scene.h"
#include "components/scene/gl_program.h"
#include "components/scene/modern_objects.h"
#include "components/ogl_text_labels.h"
#include "components/scene/shader_prelude.h"
#include "components/world/world_buffers.h"
#include "framework/core/exception_report.h"

namespace {
void EnableIf(GLenum cap, bool on) {
  if (on) glEnable(cap);
  else glDisable(cap);
}

// The inverse transpose of m's upper 3 x 3, in a 4 x 4 with no translation;
// the identity for a singular m.
std::array<float, 16> NormalMatrix(const std::array<float, 16>& m) {
  auto a = [&](int row, int column) { return double(m[size_t(column * 4 + row)]); };
  double c00 = a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1), c01 = a(1, 2) * a(2, 0) - a(1, 0) * a(2, 2),
         c02 = a(1, 0) * a(2, 1) - a(1, 1) * a(2, 0);
  double det = a(0, 0) * c00 + a(0, 1) * c01 + a(0, 2) * c02;
  std::array<float, 16> n{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  if (det == 0 || !std::isfinite(det)) return n;
  // The cofactor matrix over the determinant is the inverse's transpose.
  double cof[3][3] = {
      {c00, c01, c02},
      {a(0, 2) * a(2, 1) - a(0, 1) * a(2, 2), a(0, 0) * a(2, 2) - a(0, 2) * a(2, 0),
       a(0, 1) * a(2, 0) - a(0, 0) * a(2, 1)},
      {a(0, 1) * a(1, 2) - a(0, 2) * a(1, 1), a(0, 2) * a(1, 0) - a(0, 0) * a(1, 2),
       a(0, 0) * a(1, 1) - a(0, 1) * a(1, 0)},
  };
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column) n[size_t(column * 4 + row)] = float(cof[row][column] / det);
  return n;
}

TOGLVec4 Rgba(TColor c, float alpha = 1) {
  TGLColorArray rgba;
  ColorToGL(c, rgba);
  return {rgba[0], rgba[1], rgba[2], alpha};
}

// The axes' program: colours per vertex, unlit, fogged; a vertex's dotted
// flag (the negative half) dots its line as glLineStipple(10, 0x5555) does,
// ten pixels on and ten off along the line's major axis from its first
// vertex, the origin.
const char* const kAxesVertex = R"GLSL(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aColor;
layout(location = 2) in float aDotted;
out vec3 vColor;
out vec3 vEye;
flat out vec4 vEnd;
flat out float vDotted;
void main() {
  vec4 eye = oglView * vec4(aPosition, 1.0);
  vEye = eye.xyz;
  vColor = aColor;
  gl_Position = oglProjection * eye;
  vEnd = gl_Position;
  vDotted = aDotted;
}
)GLSL";
const char* const kAxesFragment = R"GLSL(
in vec3 vColor;
in vec3 vEye;
flat in vec4 vEnd;
flat in float vDotted;
out vec4 fragColor;
void main() {
  if (vDotted > 0.5) {
    vec2 a = oglWindow(oglProjection * oglView * vec4(0.0, 0.0, 0.0, 1.0));
    vec2 d = abs(oglWindow(vEnd) - a);
    float s = d.x >= d.y ? abs(gl_FragCoord.x - a.x) : abs(gl_FragCoord.y - a.y);
    if (mod(floor(s / 10.0), 2.0) >= 1.0) discard;
  }
  fragColor = oglFog(vec4(vColor, 1.0), vEye);
}
)GLSL";
}  // namespace

TModernObjects& TOGLScene::ModernObjects() {
  if (!modern_) modern_ = std::make_unique<TModernObjects>();
  TModernObjects& m = *modern_;
  if (!m.probed) {
    m.probed = true;
    m.es = !epoxy_is_desktop_gl();
    m.usable = epoxy_gl_version() >= (m.es ? 30 : 31);
  }
  return m;
}

TWorldBuffers& TOGLScene::WorldObjects() {
  if (!worldObjects_) worldObjects_ = std::make_shared<TWorldBuffers>(ShareGroupTextures());
  return *worldObjects_;
}

std::shared_ptr<TWorldTextures> TOGLScene::ShareGroupTextures() const { return std::make_shared<TWorldTextures>(); }

namespace {
// The modern pass's objects of one context (names of 0 are skipped by GL).
void DeleteModern(TModernObjects& m) {
  if (m.blockBuffer) glDeleteBuffers(1, &m.blockBuffer);
  if (m.axesBuffer) glDeleteBuffers(1, &m.axesBuffer);
  if (m.axesArray) glDeleteVertexArrays(1, &m.axesArray);
  if (m.axesProgram) glDeleteProgram(m.axesProgram);
  for (TOGLMeshProgram& p : m.mesh)
    if (p.program) glDeleteProgram(p.program);
}

// The labels' objects: the pages' textures (either pass's) and the modern
// pass's program, vertex array and buffer.
void DeleteLabels(TTextLabels& labels) {
  for (GLuint name : labels.textures)
    if (name) glDeleteTextures(1, &name);
  if (labels.program) glDeleteProgram(labels.program);
  if (labels.vertexArray) glDeleteVertexArrays(1, &labels.vertexArray);
  if (labels.buffer) glDeleteBuffers(1, &labels.buffer);
}

bool HasObjects(const TModernObjects* m) {
  return m && (m->blockBuffer || m->axesBuffer || m->axesArray || m->axesProgram || m->mesh[0].program ||
               m->mesh[1].program);
}

bool HasObjects(const TTextLabels* labels) {
  if (!labels) return false;
  for (unsigned name : labels->textures)
    if (name) return true;
  return labels->program || labels->vertexArray || labels->buffer;
}
}  // namespace

void TOGLScene::ReleaseSceneObjects() {
  const bool modern = HasObjects(modern_.get()), labels = HasObjects(text_.get());
  if (!modern && !labels && !worldObjects_) return;
  const bool bound = BindTarget();
  TScopeExit unbind([&] { UnbindTarget(); });
  if (bound && modern) DeleteModern(*modern_);
  if (bound && labels) DeleteLabels(*text_);
  DeleteWorldObjects(bound);
  modern_.reset();
  if (text_) text_->ForgetContext();
}

void TOGLScene::ForgetSceneObjects() {
  modern_.reset();
  worldObjects_.reset();
  if (text_) text_->ForgetContext();
  contextSerial_ = NextContextSerial();
}

void TOGLScene::ReportProgramError(const std::string& message) {
  programError_ = (self_.Name().empty() ? std::string(self_.ClassName()) : self_.Name()) + ": " + message;
  if (programError_ == reportedError_) return;
  reportedError_ = programError_;
  std::fprintf(stderr, "%s\n", programError_.c_str());
}

std::string TOGLScene::ShaderPrelude() const {
  return ShaderPreludeText(modern_ && modern_->usable ? modern_->es : EmbeddedContext());
}

unsigned TOGLScene::BuildProgram(const std::string& name, const std::string& vertex, const std::string& fragment) {
  std::string error;
  unsigned program = BuildGLProgram(name, vertex, fragment, error);
  if (!program) ReportProgramError(error);
  return program;
}

TOGLSceneBlock& TOGLScene::SceneBlock() {
  if (!modern_) modern_ = std::make_unique<TModernObjects>();
  return modern_->block;
}

void TOGLScene::UploadSceneBlock() {
  if (!modernFrame_ || !modern_ || !modern_->usable) return;
  glBindBuffer(GL_UNIFORM_BUFFER, modern_->blockBuffer);
  glBufferData(GL_UNIFORM_BUFFER, sizeof(TOGLSceneBlock), &modern_->block, GL_DYNAMIC_DRAW);
  glBindBufferBase(GL_UNIFORM_BUFFER, kSceneBlockBinding, modern_->blockBuffer);
}

const TOGLMeshProgram* TOGLScene::MeshProgram() {
  if (!modernFrame_ || !modern_ || !modern_->usable) return nullptr;
  TModernObjects& m = *modern_;
  bool flat = shadeModel_ == smFlat;
  TOGLMeshProgram& p = m.mesh[flat];
  if (!p.program && !m.meshFailed[flat]) {
    std::string error;
    p.program = BuildGLProgram(flat ? "lit mesh (flat)" : "lit mesh", MeshVertexShader(m.es, flat),
                               MeshFragmentShader(m.es, flat), error);
    if (!p.program) {
      m.meshFailed[flat] = true;
      ReportProgramError(error);
      return nullptr;
    }
    p.model = glGetUniformLocation(p.program, "oglModel");
    p.ambient = glGetUniformLocation(p.program, "oglMaterialAmbient");
    p.diffuse = glGetUniformLocation(p.program, "oglMaterialDiffuse");
    p.specular = glGetUniformLocation(p.program, "oglMaterialSpecular");
    p.emission = glGetUniformLocation(p.program, "oglMaterialEmission");
    p.shininess = glGetUniformLocation(p.program, "oglMaterialShininess");
    p.colorMaterial = glGetUniformLocation(p.program, "oglColorMaterial");
    p.texture = glGetUniformLocation(p.program, "oglTexture");
    p.textured = glGetUniformLocation(p.program, "oglTextured");
    // The sampler reads texture unit 0 (the program in use is put back).
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    glUseProgram(p.program);
    glUniform1i(p.texture, 0);
    glUniform1i(p.textured, 0);
    glUseProgram(GLuint(current));
  }
  return p.program ? &p : nullptr;
}

void TOGLScene::ModernScenePass() {
  TModernObjects& m = ModernObjects();
  if (m.usable && !m.blockBuffer) glGenBuffers(1, &m.blockBuffer);
  int w = TargetWidth(), h = TargetHeight();
  glViewport(0, 0, w, h);
  if (!m.usable) {
    // An ES 2.0 context: no uniform buffers. The frame is the viewport and OnPaint.
    const GLubyte* version = glGetString(GL_VERSION);
    ReportProgramError(std::string("the modern scene pass needs OpenGL 3.1 or OpenGL ES 3.0; the context is ") +
                       (version ? reinterpret_cast<const char*>(version) : "of no known version"));
    onPaint_(&self_);
    return;
  }
  TOGLSceneBlock& b = m.block;
  b = {};

  b.viewport = {0, 0, float(w), float(h)};
  b.projection = ProjectionMatrix();
  b.view = ViewMatrix();
  b.normalMatrix = NormalMatrix(b.view);

  switch (cullFace_) {
    case cfNone:
      glDisable(GL_CULL_FACE);
      break;
    case cfFront:
      glEnable(GL_CULL_FACE);
      glCullFace(GL_FRONT);
      break;
    case cfBack:
      glEnable(GL_CULL_FACE);
      glCullFace(GL_BACK);
      break;
  }
  if (!m.es) {
    switch (polygonMode_) {
      case pmPoint: glPolygonMode(GL_FRONT_AND_BACK, GL_POINT); break;
      case pmLine: glPolygonMode(GL_FRONT_AND_BACK, GL_LINE); break;
      case pmFill: glPolygonMode(GL_FRONT_AND_BACK, GL_FILL); break;
    }
  }
  b.state[2] = shadeModel_ == smFlat ? 1 : 0;
  // Core GL keeps line and polygon smoothing (points lost theirs); ES has none.
  if (!m.es) {
    EnableIf(GL_LINE_SMOOTH, antialiasing_);
    EnableIf(GL_POLYGON_SMOOTH, antialiasing_);
  }
  EnableIf(GL_DITHER, dithering_);

  TGLColorArray ambient;
  colorAmbient_.GetGLColor(ambient);
  b.ambient = {ambient[0], ambient[1], ambient[2], ambient[3]};
  b.state[0] = lighting_ ? 1 : 0;

  if (fog_.Enabled()) {
    switch (fog_.Mode()) {
      case fmLinear: b.state[1] = int32_t(TOGLSceneBlock::TShaderFog::Linear); break;
      case fmExp: b.state[1] = int32_t(TOGLSceneBlock::TShaderFog::Exp); break;
      case fmExp2: b.state[1] = int32_t(TOGLSceneBlock::TShaderFog::Exp2); break;
    }
    b.fog = {fog_.Density(), fog_.StartDepth(), fog_.EndDepth(), 0};
    TGLColorArray fogColor;
    fog_.Color()->GetGLColor(fogColor);
    b.fogColor = {fogColor[0], fogColor[1], fogColor[2], fogColor[3]};
  }

  glEnable(GL_DEPTH_TEST);
  // GL's default lights, all eight in use as the legacy pass enables them:
  // light 0 white, the others black, every one a direction along +z.
  b.lights[0].diffuse = {1, 1, 1, 1};
  b.lights[0].specular = {1, 1, 1, 1};
  modernFrame_ = true;
  UploadSceneBlock();
  DrawModernAxes(m);

  struct FrameEnd {
    bool& flag;
    ~FrameEnd() { flag = false; }
  } end{modernFrame_};
  if (world_ || worldObjects_) DrawWorldModern();
  onPaint_(&self_);
  DrawModernLabels();
}

void TOGLScene::DrawModernAxes(TModernObjects& m) {
  if (!coordinates_.Visible()) return;
  if (!m.axesProgram && !m.axesFailed) {
    std::string prelude = ShaderPreludeText(m.es), error;
    m.axesProgram = BuildGLProgram("axes", prelude + kAxesVertex, prelude + kAxesFragment, error);
    if (!m.axesProgram) {
      m.axesFailed = true;
      ReportProgramError(error);
    }
  }
  if (!m.axesProgram) return;
  if (!m.axesArray) {
    glGenVertexArrays(1, &m.axesArray);
    glGenBuffers(1, &m.axesBuffer);
    glBindVertexArray(m.axesArray);
    glBindBuffer(GL_ARRAY_BUFFER, m.axesBuffer);
    constexpr GLsizei stride = 7 * sizeof(float);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(6 * sizeof(float)));
    for (GLuint i = 0; i < 3; ++i) glEnableVertexAttribArray(i);
  }
  // Each axis from the origin to +Length solid and to -Length dotted, in its colour.
  float vertices[12][7];
  int n = 0;
  const TColor colors[3] = {coordinates_.ColorX(), coordinates_.ColorY(), coordinates_.ColorZ()};
  for (float dotted : {0.0f, 1.0f}) {
    float length = dotted > 0 ? -coordinates_.Length() : coordinates_.Length();
    for (int axis = 0; axis < 3; ++axis) {
      TOGLVec4 c = Rgba(colors[axis]);
      for (int end = 0; end < 2; ++end) {
        float* v = vertices[n++];
        v[0] = v[1] = v[2] = 0;
        if (end) v[axis] = length;
        v[3] = c[0];
        v[4] = c[1];
        v[5] = c[2];
        v[6] = dotted;
      }
    }
  }
  glBindVertexArray(m.axesArray);
  glBindBuffer(GL_ARRAY_BUFFER, m.axesBuffer);
  glBufferData(GL_ARRAY_BUFFER, sizeof vertices, vertices, GL_DYNAMIC_DRAW);
  glUseProgram(m.axesProgram);
  glLineWidth(1.0f);
  glDrawArrays(GL_LINES, 0, 12);
  glUseProgram(0);
  glBindVertexArray(0);
}
