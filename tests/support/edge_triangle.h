// The picture of the multisampling tests, one for every target: a white
// triangle in window space over a black background, its slanted edges
// crossing many pixels of a 40x30 frame. Without samples every pixel is
// white or black; with them the edges' pixels are partly covered.
//
// Needs: a current GL context (GL 1.1 calls only).
#pragma once

#include <gtest/gtest.h>

#include "tests/support/gl_api.h"

#include <cstdint>
#include <vector>

namespace edge_triangle {

constexpr int kWidth = 40, kHeight = 30;  // the frame it is made for

// Identity matrices, no lighting, depth test or dithering: draws in window space.
inline void PlainState() {
  glDisable(GL_LIGHTING);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_DITHER);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

// Draws the triangle (with PlainState) and returns the GL_SAMPLES it was drawn with.
inline GLint Draw() {
  PlainState();
  glColor3f(1, 1, 1);
  glBegin(GL_TRIANGLES);
  glVertex2f(-0.83f, -0.71f);
  glVertex2f(0.79f, -0.37f);
  glVertex2f(0.13f, 0.87f);
  glEnd();
  GLint samples = -1;
  glGetIntegerv(GL_SAMPLES, &samples);
  return samples;
}

// Expects the frame's red channel (kWidth * kHeight values, any row order)
// to show the triangle, with smoothed edges or with none.
inline void ExpectEdges(const std::vector<uint8_t>& red, bool smoothed) {
  ASSERT_EQ(red.size(), size_t(kWidth) * size_t(kHeight));
  int full = 0, partial = 0;
  for (uint8_t r : red) {
    if (r == 255) ++full;
    else if (r != 0) ++partial;
  }
  EXPECT_GT(full, 200);
  if (smoothed) EXPECT_GT(partial, 30);  // the edges' pixels are partly covered
  else EXPECT_EQ(partial, 0);
}

}  // namespace edge_triangle
