// The platform's offscreen surfaces themselves (EGL pbuffers; WGL pbuffers on
// Windows): a resize keeps the context and the GL objects made in it and
// reads back at the new size; sizes under 1 are refused naming the
// subsystem; binding and unbinding are seen by IsOffscreenCurrent; what a
// surface is asked for, DescribeOffscreen reads back (Mesa offers stencil,
// alpha and sRGB on both backends); a stale or foreign handle is refused and
// never reaches the driver.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <string>
#include <vector>

#include "framework/core/fpu.h"
#include "platform/platform.h"

namespace {

#ifdef _WIN32
const char* const kSubsystem = "WGL: ";
#else
const char* const kSubsystem = "EGL: ";
#endif

// Clears the bound surface to red and reads its pixels.
std::vector<uint8_t> ClearAndRead(int width, int height) {
  glViewport(0, 0, width, height);
  glClearColor(1, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}

bool AllRed(const std::vector<uint8_t>& pixels) {
  for (size_t i = 0; i < pixels.size(); i += 4)
    if (pixels[i] != 255 || pixels[i + 1] != 0 || pixels[i + 2] != 0 || pixels[i + 3] != 255) return false;
  return !pixels.empty();
}

TEST(OffscreenSurface, AResizeKeepsTheContextAndItsObjects) {
  Set8087CW(kDefault8087CW);
  platform::OffscreenId surface = platform::CreateOffscreen(16, 16);
  ASSERT_NE(surface, 0u);
  ASSERT_TRUE(platform::MakeOffscreenCurrent(surface));
  EXPECT_TRUE(platform::IsOffscreenCurrent(surface));
  GLuint list = glGenLists(1);
  glNewList(list, GL_COMPILE);
  glEndList();
  EXPECT_TRUE(AllRed(ClearAndRead(16, 16)));

  platform::ResizeOffscreen(surface, 37, 5);  // while bound: the next bind takes the new size
  ASSERT_TRUE(platform::MakeOffscreenCurrent(surface));
  EXPECT_TRUE(glIsList(list)) << "the display list went with the old size";
  EXPECT_TRUE(AllRed(ClearAndRead(37, 5)));
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

  ASSERT_TRUE(platform::MakeOffscreenCurrent(0));
  EXPECT_FALSE(platform::IsOffscreenCurrent(surface));
  platform::DestroyOffscreen(surface);
}

TEST(OffscreenSurface, DescribeOffscreenGivesWhatWasAskedFor) {
  Set8087CW(kDefault8087CW);
  for (bool asked : {false, true}) {
    SCOPED_TRACE(asked ? "stencil, alpha, sRGB" : "nothing");
    platform::OffscreenOptions options;
    if (asked) options = {0, true, 8, 8};
    platform::OffscreenId surface = platform::CreateOffscreen(8, 8, options);
    ASSERT_NE(surface, 0u);
    platform::OffscreenOptions got = platform::DescribeOffscreen(surface);
    EXPECT_EQ(got.samples, 0);
    EXPECT_EQ(got.srgb, asked);
    EXPECT_GE(got.alphaBits, 8);
    if (asked) {
      EXPECT_GE(got.stencilBits, 8);
    }
    platform::DestroyOffscreen(surface);
  }
  EXPECT_EQ(platform::DescribeOffscreen(0), platform::OffscreenOptions{});
}

TEST(OffscreenSurface, SizesUnderOneAreRefusedNamingTheSubsystem) {
  for (auto [w, h] : {std::pair{0, 4}, {4, -1}}) {
    try {
      platform::CreateOffscreen(w, h);
      ADD_FAILURE() << w << "x" << h << " accepted";
    } catch (const platform::Error& e) {
      EXPECT_EQ(std::string(e.what()).rfind(kSubsystem, 0), 0u) << e.what();
    }
  }
  platform::OffscreenId surface = platform::CreateOffscreen(4, 4);
  EXPECT_THROW(platform::ResizeOffscreen(surface, 0, 4), platform::Error);
  platform::DestroyOffscreen(surface);
}


// Handles are checked ids: a surface freed (twice, under AddressSanitizer
// too), a slot reused, an id that was never handed out, none of them binds,
// resizes or frees anything, and the live surface goes on drawing.
TEST(OffscreenSurface, StaleAndForeignHandlesAreRefused) {
  Set8087CW(kDefault8087CW);
  platform::OffscreenId gone = platform::CreateOffscreen(8, 8);
  ASSERT_NE(gone, 0u);
  platform::DestroyOffscreen(gone);
  platform::DestroyOffscreen(gone);  // freeing twice is harmless
  platform::OffscreenId live = platform::CreateOffscreen(8, 8);
  ASSERT_NE(live, 0u);
  EXPECT_NE(live, gone) << "a new surface took the id of one that went";
  ASSERT_TRUE(platform::MakeOffscreenCurrent(live));

  const platform::OffscreenId foreign[] = {gone, live + 1, live ^ (platform::OffscreenId(1) << 20),
                                             platform::OffscreenId(0x1000), ~platform::OffscreenId(0)};
  for (platform::OffscreenId id : foreign) {
    SCOPED_TRACE(id);
    EXPECT_FALSE(platform::MakeOffscreenCurrent(id));
    EXPECT_FALSE(platform::IsOffscreenCurrent(id));
    EXPECT_EQ(platform::DescribeOffscreen(id), platform::OffscreenOptions{});
    platform::FinishOffscreen(id);
    platform::DestroyOffscreen(id);
    try {
      platform::ResizeOffscreen(id, 4, 4);
      ADD_FAILURE() << "a resize of a surface that is not there went through";
    } catch (const platform::Error& e) {
      EXPECT_EQ(std::string(e.what()).rfind(kSubsystem, 0), 0u) << e.what();
      EXPECT_NE(std::string(e.what()).find("surface 0x"), std::string::npos) << e.what();
    }
  }
  // None of that touched the live surface: still bound, still drawing.
  EXPECT_TRUE(platform::IsOffscreenCurrent(live));
  EXPECT_TRUE(AllRed(ClearAndRead(8, 8)));
  platform::MakeOffscreenCurrent(0);
  platform::DestroyOffscreen(live);
  EXPECT_FALSE(platform::MakeOffscreenCurrent(live));
}

}  // namespace
