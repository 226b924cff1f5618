// Whether two GL contexts share objects, seen by use: a 1x1 texture of a
// colour made in one (MakeColourTexture) and drawn over the viewport of the
// other (DrawnTextureColour reads the colour that arrived). A context that
// does not share the texture draws with no texture bound: white.
// Needs: a context current for each call; GL 1.1 only.
#pragma once

#include <array>
#include <cstdint>

#include "tests/support/gl_api.h"

namespace shared_texture {

using Rgb = std::array<uint8_t, 3>;

// A new 1x1 texture of colour in the current context.
inline GLuint MakeColourTexture(Rgb colour) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  const uint8_t texel[4] = {colour[0], colour[1], colour[2], 255};
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
  glBindTexture(GL_TEXTURE_2D, 0);
  glFinish();
  return texture;
}

// texture drawn over the current context's width x height viewport, and
// the colour of the pixel at its centre.
inline Rgb DrawnTextureColour(GLuint texture, int width, int height) {
  glViewport(0, 0, width, height);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  glColor3f(1, 1, 1);
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0), glVertex2f(-1, -1);
  glTexCoord2f(1, 0), glVertex2f(1, -1);
  glTexCoord2f(1, 1), glVertex2f(1, 1);
  glTexCoord2f(0, 1), glVertex2f(-1, 1);
  glEnd();
  glDisable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, 0);
  uint8_t pixel[4] = {};
  glReadPixels(width / 2, height / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  return {pixel[0], pixel[1], pixel[2]};
}

}  // namespace shared_texture
