// The raw reference for the demo's frame on a core-profile context: what a
// hand-written GL 3.3 program does to draw the same cube with the same
// shader math (the scene block's GLSL and the cube's shaders), no framework
// in between: one program, one vertex array, one uniform buffer filled by
// hand with the demo camera's matrices and light, the same state calls as
// the modern scene pass, one draw. Needs a current core context; GL calls
// through libepoxy.
#pragma once

#include <epoxy/gl.h>

#include <cmath>
#include <numbers>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "components/scene/scene_block.h"
#include "components/scene/shader_prelude.h"
#include "examples/cube_scene.h"
#include "examples/cube_scene_modern.h"

class RawCoreCube {
 public:
  RawCoreCube() {
    std::string prelude = ShaderPreludeText(false);
    program_ = glCreateProgram();
    for (auto [kind, body] : {std::pair{GLenum(GL_VERTEX_SHADER), kCubeVertexShader},
                              std::pair{GLenum(GL_FRAGMENT_SHADER), kCubeFragmentShader}}) {
      std::string source = prelude + body;
      const char* text = source.c_str();
      GLuint shader = glCreateShader(kind);
      glShaderSource(shader, 1, &text, nullptr);
      glCompileShader(shader);
      glAttachShader(program_, shader);
      glDeleteShader(shader);
    }
    glLinkProgram(program_);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
      std::fprintf(stderr, "raw core: the cube's program did not link\n");
      std::exit(1);
    }
    glUniformBlockBinding(program_, glGetUniformBlockIndex(program_, "OglScene"), 0);
    model_ = glGetUniformLocation(program_, "uModel");
    color_ = glGetUniformLocation(program_, "uColor");
    specular_ = glGetUniformLocation(program_, "uSpecular");
    shininess_ = glGetUniformLocation(program_, "uShininess");
    std::vector<float> v;
    for (const CubeFace& f : kCubeFaces)
      for (int i : {0, 1, 2, 0, 2, 3}) {
        v.insert(v.end(), f.vertices[i], f.vertices[i] + 3);
        v.insert(v.end(), f.normal, f.normal + 3);
      }
    glGenVertexArrays(1, &array_);
    glBindVertexArray(array_);
    glGenBuffers(1, &buffer_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 24, nullptr);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<const void*>(12));
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glBindVertexArray(0);
    glGenBuffers(1, &block_);
  }

  // The demo's frame at angle degrees: clear, state, the block, the cube.
  void Frame(int width, int height, float angle) {
    glClear(GL_DEPTH_BUFFER_BIT);
    glClearColor(0, 128 / 255.0f, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glViewport(0, 0, width, height);
    glDisable(GL_CULL_FACE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_LINE_SMOOTH);
    glDisable(GL_POLYGON_SMOOTH);
    glEnable(GL_DITHER);
    glEnable(GL_DEPTH_TEST);

    // The demo camera: 40 degrees, near 0.1, far 100, turned 15 degrees
    // down after the perspective; the eye at (0, 20, 60).
    TOGLSceneBlock b;
    double f = 1 / std::tan(40.0 * std::numbers::pi / 360), n = double(0.1f), far = 100;
    double aspect = double(width) / double(height), c = std::cos(15 * std::numbers::pi / 180), s = std::sin(15 * std::numbers::pi / 180);
    double p[16] = {f / aspect, 0, 0, 0, 0, f, 0, 0, 0, 0, (far + n) / (n - far), -1, 0, 0, 2 * far * n / (n - far), 0};
    double r[16] = {1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1};
    for (int col = 0; col < 4; ++col)
      for (int row = 0; row < 4; ++row) {
        double sum = 0;
        for (int k = 0; k < 4; ++k) sum += p[k * 4 + row] * r[col * 4 + k];
        b.projection[size_t(col * 4 + row)] = float(sum);
      }
    b.view = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -0.0f, -20, -60, 1};
    b.normalMatrix = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    b.viewport = {0, 0, float(width), float(height)};
    b.ambient = {kLightAmbient[0], kLightAmbient[1], kLightAmbient[2], kLightAmbient[3]};
    TOGLSceneLight& light = b.lights[0];
    light.ambient = b.ambient;
    light.diffuse = {kLightDiffuse[0], kLightDiffuse[1], kLightDiffuse[2], kLightDiffuse[3]};
    light.specular = {kLightSpecular[0], kLightSpecular[1], kLightSpecular[2], kLightSpecular[3]};
    light.position = TransformVec4(b.view, {kLightPosition[0], kLightPosition[1], kLightPosition[2], 1});
    glBindBuffer(GL_UNIFORM_BUFFER, block_);
    glBufferData(GL_UNIFORM_BUFFER, sizeof b, &b, GL_DYNAMIC_DRAW);
    glBindBufferBase(GL_UNIFORM_BUFFER, 0, block_);

    float cy = std::cos(angle * std::numbers::pi_v<float> / 180), sy = std::sin(angle * std::numbers::pi_v<float> / 180);
    const float model[16] = {cy, 0, -sy, 0, 0, 1, 0, 0, sy, 0, cy, 0, 0, 0, 0, 1};
    glUseProgram(program_);
    glUniformMatrix4fv(model_, 1, GL_FALSE, model);
    glUniform4fv(color_, 1, kCubeColor);
    glUniform4fv(specular_, 1, kMaterialSpecular);
    glUniform1f(shininess_, float(kMaterialShininess));
    glBindVertexArray(array_);
    glDrawArrays(GL_TRIANGLES, 0, 36);
    glBindVertexArray(0);
    glUseProgram(0);
  }

 private:
  GLuint program_ = 0, array_ = 0, buffer_ = 0, block_ = 0;
  GLint model_ = -1, color_ = -1, specular_ = -1, shininess_ = -1;
};
