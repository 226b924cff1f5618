// The scene's state as shaders see it on core-profile and ES contexts: one
// std140 uniform block, "OglScene", bound at binding point 0 for every frame
// of the modern scene pass. TOGLSceneBlock is its byte-for-byte C++ image
// (std140: vec4 and mat4 members, no padding of their own), so that code
// drawing through the block (a user's OnPaint, the world's meshes) can read
// what the pass put there and change it (the lights) for what it draws next;
// TOGLScene::UploadSceneBlock sends a changed copy.
//
// Needs nothing but the standard library; includes no GL header, so that it
// goes with libepoxy's header and with GL/gl.h alike. The GLSL declaration of
// the block is part of ShaderPrelude() (components/scene/shader_prelude.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/export.h"

// The binding point the pass binds the block's buffer to.
constexpr unsigned kSceneBlockBinding = 0;
// The block's name in GLSL, which a program's block index is looked up by.
constexpr const char* kSceneBlockName = "OglScene";
// How many lights the block holds.
constexpr int kSceneLights = 8;

// Four floats: a std140 vec4.
using TOGLVec4 = std::array<float, 4>;

// One light source, in eye coordinates, as GL 1.x defines its parameters.
struct OGLVIEW_API TOGLSceneLight {
  // Eye-space position (w 1), or the direction towards the light (w 0).
  TOGLVec4 position{0, 0, 1, 0};
  TOGLVec4 ambient{0, 0, 0, 1};   // its ambient intensity
  TOGLVec4 diffuse{0, 0, 0, 1};   // its diffuse intensity
  TOGLVec4 specular{0, 0, 0, 1};  // its specular intensity
  // xyz: the spot's eye-space direction; w: the cosine of its cutoff, or
  // kNoSpot for a light that is no spot (GL's cutoff of 180 degrees).
  TOGLVec4 spotDirection{0, 0, -1, -2};
  // Constant, linear and quadratic attenuation; w: the spot's exponent.
  TOGLVec4 attenuation{1, 0, 0, 0};

  static constexpr float kNoSpot = -2;  // spotDirection.w of a light without a spot
};

// The block (see the file's description). Matrices are column-major, as
// TOGLCamera gives them.
struct OGLVIEW_API TOGLSceneBlock {
  std::array<float, 16> projection{};    // oglProjection: the camera's projection
  std::array<float, 16> view{};          // oglView: the model-view matrix the pass leaves for OnPaint
  std::array<float, 16> normalMatrix{};  // oglNormalMatrix: inverse transpose of view (upper 3 x 3 used)
  TOGLVec4 ambient{0.2f, 0.2f, 0.2f, 1};  // oglAmbient: the light model's ambient colour
  TOGLVec4 fogColor{0, 0, 0, 0};          // oglFogColor
  TOGLVec4 fog{1, 0, 1, 0};               // oglFogParams: density, start, end, unused
  TOGLVec4 viewport{0, 0, 0, 0};          // oglViewport: x, y, width, height in pixels
  // oglState: lighting on (1) or off (0); the fog's mode (0 off, 1 linear,
  // 2 exp, 3 exp2); flat shading (1) or smooth (0); the lights in use.
  std::array<int32_t, 4> state{0, 0, 0, kSceneLights};
  std::array<TOGLSceneLight, kSceneLights> lights{};  // oglLights: GL's defaults unless changed

  // The fog formula the shaders compute, selected by state[1].
  enum class TShaderFog : int32_t { Off = 0, Linear = 1, Exp = 2, Exp2 = 3 };
};

static_assert(sizeof(TOGLSceneLight) == 96, "std140: six vec4");
static_assert(offsetof(TOGLSceneBlock, ambient) == 192, "std140: three mat4 first");
static_assert(offsetof(TOGLSceneBlock, state) == 256, "std140: four vec4 after the matrices");
static_assert(offsetof(TOGLSceneBlock, lights) == 272, "std140: the lights after the ivec4");
static_assert(sizeof(TOGLSceneBlock) == 272 + 96 * kSceneLights, "std140: no tail padding");

// matrix * (x, y, z, w): where a point (w 1) or direction (w 0) given in
// model-view space ends up, as glLightfv(GL_POSITION) transforms it.
OGLVIEW_API TOGLVec4 TransformVec4(const std::array<float, 16>& matrix, const TOGLVec4& v);
