// The lit-mesh program's sources: the prelude, then per-vertex lighting and
// per-fragment fog.
#include "components/scene/mesh_program.h"

#include "components/scene/shader_prelude.h"

namespace {
std::string Head(bool es, bool flat) {
  return ShaderPreludeText(es) + (flat ? "#define OGL_SHADE flat\n" : "#define OGL_SHADE\n");
}
}  // namespace

std::string MeshVertexShader(bool es, bool flat) {
  return Head(es, flat) + R"GLSL(
layout(location = 0) in vec3 oglPosition;
layout(location = 1) in vec3 oglNormal;
layout(location = 2) in vec4 oglColor;
uniform mat4 oglModel;
uniform vec4 oglMaterialAmbient;
uniform vec4 oglMaterialDiffuse;
uniform vec4 oglMaterialSpecular;
uniform vec4 oglMaterialEmission;
uniform float oglMaterialShininess;
uniform int oglColorMaterial;
OGL_SHADE out vec4 vColor;
out vec3 vEye;
void main() {
  vec4 eye = oglView * oglModel * vec4(oglPosition, 1.0);
  vEye = eye.xyz;
  if (oglState.x != 0) {
    mat3 normalMatrix = mat3(oglNormalMatrix) * transpose(inverse(mat3(oglModel)));
    bool cm = oglColorMaterial != 0;
    vColor = oglLight(eye.xyz, normalMatrix * oglNormal, cm ? oglColor : oglMaterialAmbient,
                      cm ? oglColor : oglMaterialDiffuse, oglMaterialSpecular, oglMaterialEmission,
                      oglMaterialShininess);
  } else {
    vColor = oglColor;
  }
  gl_Position = oglProjection * eye;
}
)GLSL";
}

std::string MeshFragmentShader(bool es, bool flat) {
  return Head(es, flat) + R"GLSL(
OGL_SHADE in vec4 vColor;
in vec3 vEye;
out vec4 oglFragColor;
void main() {
  oglFragColor = oglFog(vColor, vEye);
}
)GLSL";
}
