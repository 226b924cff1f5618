#include "cube_scene_modern.h"

#include <epoxy/gl.h>

#include <cmath>
#include <numbers>
#include <map>
#include <vector>

#include "cube_scene.h"

const char* const kCubeVertexShader = R"GLSL(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform vec4 uColor;
uniform vec4 uSpecular;
uniform float uShininess;
out vec4 vColor;
out vec3 vEye;
void main() {
  vec4 eye = oglView * uModel * vec4(aPosition, 1.0);
  vec3 normal = mat3(oglNormalMatrix) * mat3(uModel) * aNormal;
  vColor = oglLight(eye.xyz, normal, uColor, uColor, uSpecular, vec4(0.0, 0.0, 0.0, 1.0), uShininess);
  vEye = eye.xyz;
  gl_Position = oglProjection * eye;
}
)GLSL";

const char* const kCubeFragmentShader = R"GLSL(
in vec4 vColor;
in vec3 vEye;
out vec4 fragColor;
void main() {
  fragColor = oglFog(vColor, vEye);
}
)GLSL";

namespace {
// One view's objects in its current context.
struct CubeObjects {
  uint64_t serial = 0;
  GLuint program = 0, array = 0, buffer = 0;
  GLint model = -1, color = -1, specular = -1, shininess = -1;
  bool failed = false;
};

void Make(TOGLScene& view, CubeObjects& o) {
  std::string prelude = view.ShaderPrelude();
  o.program = view.BuildProgram("cube", prelude + kCubeVertexShader, prelude + kCubeFragmentShader);
  if (!o.program) {
    o.failed = true;
    return;
  }
  o.model = glGetUniformLocation(o.program, "uModel");
  o.color = glGetUniformLocation(o.program, "uColor");
  o.specular = glGetUniformLocation(o.program, "uSpecular");
  o.shininess = glGetUniformLocation(o.program, "uShininess");
  // Each face a fan of two triangles from its first corner, as GL splits a polygon.
  std::vector<float> v;
  for (const CubeFace& f : kCubeFaces)
    for (int i : {0, 1, 2, 0, 2, 3}) {
      v.insert(v.end(), f.vertices[i], f.vertices[i] + 3);
      v.insert(v.end(), f.normal, f.normal + 3);
    }
  glGenVertexArrays(1, &o.array);
  glBindVertexArray(o.array);
  glGenBuffers(1, &o.buffer);
  glBindBuffer(GL_ARRAY_BUFFER, o.buffer);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<const void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glBindVertexArray(0);
}
}  // namespace

void DrawCubeModern(TOGLScene& view, float angle) {
  static std::map<const TOGLScene*, CubeObjects> perView;
  CubeObjects& o = perView[&view];
  if (o.serial != view.ContextSerial() || (!o.program && !o.failed)) {
    o = {};
    o.serial = view.ContextSerial();
    Make(view, o);
  }
  if (!o.program) return;

  // SetupLighting's light and light-model ambient; the light's position
  // goes through the model-view matrix of the paint, as glLightfv takes it.
  TOGLSceneBlock& block = view.SceneBlock();
  TOGLSceneLight& light = block.lights[0];
  auto copy = [](const float* from, TOGLVec4& to) { to = {from[0], from[1], from[2], from[3]}; };
  copy(kLightAmbient, block.ambient);
  copy(kLightAmbient, light.ambient);
  copy(kLightDiffuse, light.diffuse);
  copy(kLightSpecular, light.specular);
  light.position = TransformVec4(block.view, {kLightPosition[0], kLightPosition[1], kLightPosition[2], kLightPosition[3]});
  view.UploadSceneBlock();

  float c = std::cos(angle * std::numbers::pi_v<float> / 180), s = std::sin(angle * std::numbers::pi_v<float> / 180);
  const float model[16] = {c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1};  // glRotatef(angle, 0, 1, 0)
  glUseProgram(o.program);
  glUniformMatrix4fv(o.model, 1, GL_FALSE, model);
  glUniform4fv(o.color, 1, kCubeColor);
  glUniform4fv(o.specular, 1, kMaterialSpecular);
  glUniform1f(o.shininess, float(kMaterialShininess));
  glBindVertexArray(o.array);
  glDrawArrays(GL_TRIANGLES, 0, 36);
  glBindVertexArray(0);
  glUseProgram(0);
}
