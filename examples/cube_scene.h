// The demo's scene, shared by cube-demo and the examples: one light with a
// shiny material, and a golden cube of edge 20 about the origin, drawn with
// one polygon and one normal per face. Both draw into the current context in
// the current model-view; neither changes the matrix. The cube's faces and
// the light's and material's values are data here too, for the same cube on
// core and ES contexts (cube_scene_modern.h) and for the benchmarks.
#pragma once

// One face of the cube: its normal and its corners, counter-clockwise seen
// from outside.
struct CubeFace {
  float normal[3];
  float vertices[4][3];
};
// The six faces: front, back, left, right, top, bottom.
extern const CubeFace kCubeFaces[6];
// The cube's colour, which colour material makes its ambient and diffuse colours.
extern const float kCubeColor[4];
// Light 0's ambient, diffuse and specular intensities, and its position as
// given in the model-view space of the paint (a point, w 1).
extern const float kLightAmbient[4], kLightDiffuse[4], kLightSpecular[4], kLightPosition[4];
// The material's specular colour and shininess.
extern const float kMaterialSpecular[4];
constexpr int kMaterialShininess = 20;  // as kMaterialSpecular

// Enables lighting with light 0 at (30, 20, 60), colour material and a
// specular material of shininess 20.
void SetupLighting();
// The cube from -10 to 10 on each axis, in gold (0.8, 0.6, 0.1).
void DrawCube();
