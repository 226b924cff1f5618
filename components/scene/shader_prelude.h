// The GLSL that gives a shader the scene's state on core-profile and ES
// contexts: the version line (#version 330 core, or #version 300 es with
// high precision), the OglScene uniform block (scene_block.h), and functions
// computing what GL 1.x's fixed-function pipeline computes:
//
//   struct OglMaterial { vec4 ambient, diffuse, specular, emission; float shininess; };
//   OglMaterial oglMaterial(vec4 ambient, vec4 diffuse, vec4 specular, vec4 emission, float shininess);
//   OglMaterial oglDefaultMaterial();    GL's default material
//   vec4 oglLight(vec3 eyePosition, vec3 eyeNormal, OglMaterial m);
//   vec4 oglLight(vec3 eyePosition, vec3 eyeNormal, vec4 ambient, vec4 diffuse,
//                 vec4 specular, vec4 emission, float shininess);
//       GL's lighting equation at a vertex: emission, the light model's
//       ambient, and each light in use (attenuation, spot, ambient, diffuse,
//       specular with a viewer at infinity, one-sided), clamped; alpha is
//       the diffuse alpha. Computed whether oglState.x (lighting) is on or not.
//   vec4 oglFog(vec4 colour, vec3 eyePosition);
//       colour fogged as GL fogs a fragment at that eye position (distance
//       |z|; linear, exp or exp2 as oglState.y says; unchanged with no fog).
//   vec2 oglWindow(vec4 clipPosition);   window coordinates of a clip position
//
// A shader is ShaderPrelude() followed by its own code; a program built with
// TOGLScene::BuildProgram has its block bound to binding point 0, any other
// calls glUniformBlockBinding(program, glGetUniformBlockIndex(program,
// "OglScene"), 0) itself. Needs nothing: it is text.
#pragma once

#include <string>

#include "platform/export.h"

// The prelude in GLSL 3.30 core (es false) or GLSL ES 3.00 (es true).
OGLVIEW_API std::string ShaderPreludeText(bool es);
