// The lit-mesh program's sources: the prelude, then per-vertex lighting,
// per-fragment texturing and fog.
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
layout(location = 3) in vec2 oglTexCoord;
uniform mat4 oglModel;
uniform vec4 oglMaterialAmbient;
uniform vec4 oglMaterialDiffuse;
uniform vec4 oglMaterialSpecular;
uniform vec4 oglMaterialEmission;
uniform float oglMaterialShininess;
uniform int oglColorMaterial;
OGL_SHADE out vec4 vColor;
out vec3 vEye;
out vec2 vTexCoord;
void main() {
  vec4 eye = oglView * oglModel * vec4(oglPosition, 1.0);
  vEye = eye.xyz;
  vTexCoord = oglTexCoord;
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
in vec2 vTexCoord;
uniform sampler2D oglTexture;
uniform int oglTextured;
out vec4 oglFragColor;
void main() {
  vec4 colour = vColor;
  if (oglTextured != 0) colour *= texture(oglTexture, vTexCoord);
  oglFragColor = oglFog(colour, vEye);
}
)GLSL";
}
