// The demo's cube on core-profile and ES contexts: the same cube, light and
// material as cube_scene.h, drawn by a shader that takes the camera and the
// light from the scene block through the view's ShaderPrelude() and lights
// each vertex with oglLight as the fixed-function pipeline does. For OnPaint
// of a modern frame (TOGLScene::ModernFrame()).
#pragma once

#include <string>

#include "components/ogl_scene.h"

// Puts the demo's light 0 into view's scene block (the ambient colour too,
// as SetupLighting does) and draws the cube turned angle degrees about the
// vertical axis. Its program, vertex array and buffer are made once per
// context of view.
void DrawCubeModern(TOGLScene& view, float angle);

// The cube's shaders after the prelude (the benchmarks' raw program uses them too).
extern const char* const kCubeVertexShader;
extern const char* const kCubeFragmentShader;  // as kCubeVertexShader
