// The built-in lit-mesh program of the modern scene pass: a mesh's vertices
// lit per vertex by the scene block's lights (oglLight) when the view's
// Lighting is on, fogged per fragment (oglFog), flat or smooth as its
// ShadeModel says. TOGLScene::MeshProgram() gives it on the current context,
// with the locations to feed:
//   attributes  kPosition (vec3), kNormal (vec3), kColor (vec4; set a
//               constant with glVertexAttrib4f when there is no array),
//               kTexCoord (vec2, read when oglTextured is 1)
//   uniforms    oglModel (mat4: model to world, before the block's oglView),
//               oglMaterialAmbient, oglMaterialDiffuse, oglMaterialSpecular,
//               oglMaterialEmission (vec4), oglMaterialShininess (float),
//               oglColorMaterial (int: 1, the vertex colour stands for the
//               ambient and diffuse colours, as GL_COLOR_MATERIAL does),
//               oglTextured (int: 1, the lit colour is multiplied by the
//               texture on unit 0 at the texture coordinate, as GL_MODULATE
//               does, before fog; 0 by default), oglTexture (its sampler,
//               set to unit 0)
// Unlit, a vertex has its colour. Includes no GL header.
#pragma once

#include <string>

#include "platform/export.h"

// A built lit-mesh program and its uniform locations (-1: unused by the driver).
struct OGLVIEW_API TOGLMeshProgram {
  unsigned program = 0;     // the GL program name
  int model = -1;           // oglModel
  int ambient = -1;         // oglMaterialAmbient
  int diffuse = -1;         // oglMaterialDiffuse
  int specular = -1;        // oglMaterialSpecular
  int emission = -1;        // oglMaterialEmission
  int shininess = -1;       // oglMaterialShininess
  int colorMaterial = -1;   // oglColorMaterial
  int texture = -1;         // oglTexture
  int textured = -1;        // oglTextured

  static constexpr unsigned kPosition = 0;  // the position attribute's location
  static constexpr unsigned kNormal = 1;    // the normal attribute's location
  static constexpr unsigned kColor = 2;     // the colour attribute's location
  static constexpr unsigned kTexCoord = 3;  // the texture coordinate attribute's location
};

// The program's shader sources for an ES (es) or desktop context, with flat
// or smooth colours (flat).
OGLVIEW_API std::string MeshVertexShader(bool es, bool flat);
OGLVIEW_API std::string MeshFragmentShader(bool es, bool flat);  // as MeshVertexShader
