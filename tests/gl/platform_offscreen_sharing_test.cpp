// An offscreen surface asked to share with a window view's context: on
// Win32 it shares (a texture made in either is drawn with in the other); on
// X11, whose contexts are GLX's while offscreen surfaces draw through EGL,
// it is refused saying so, never made apart. Either way a context to share
// with that is gone is refused by its id.
#include <cstdio>
#include <string>

#include "tests/gl/gl_fixture.h"
#include "tests/support/shared_texture.h"

namespace {

std::string Hex(platform::ContextId id) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(id));
  return text;
}

TEST(PlatformOffscreenSharing, ASurfaceSharesWithAWindowsContextOrIsRefusedSayingWhy) {
  using namespace shared_texture;
  GLScene scene;
  ASSERT_TRUE(scene.Show());
  platform::ContextId rc = scene.view->RC();
  platform::ContextRequest sharing;
  sharing.shareWith = rc;
#ifdef _WIN32
  platform::WindowId dc = scene.view->Surface();
  ASSERT_TRUE(platform::MakeCurrent(dc, rc));
  const Rgb green = {10, 200, 30};
  GLuint fromWindow = MakeColourTexture(green);
  platform::MakeCurrent(0, 0);
  platform::OffscreenId surface = platform::CreateOffscreen(8, 8, {}, sharing);
  ASSERT_NE(surface, 0u) << platform::LastOffscreenError();
  ASSERT_TRUE(platform::MakeOffscreenCurrent(surface));
  EXPECT_EQ(DrawnTextureColour(fromWindow, 8, 8), green);
  GLuint fromSurface = MakeColourTexture({200, 40, 90});
  platform::MakeOffscreenCurrent(0);
  ASSERT_TRUE(platform::MakeCurrent(dc, rc));
  EXPECT_EQ(DrawnTextureColour(fromSurface, 8, 8), (Rgb{200, 40, 90}));
  platform::MakeCurrent(0, 0);
  platform::DestroyOffscreen(surface);
  const std::string subsystem = "WGL";
#else
  EXPECT_EQ(platform::CreateOffscreen(8, 8, {}, sharing), 0u);
  EXPECT_EQ(platform::LastOffscreenError(), "EGL: no legacy context: the context to share with (" + Hex(rc) +
                                                ") is a GLX context, and offscreen surfaces draw through EGL, "
                                                "which shares no objects with GLX");
  const std::string subsystem = "EGL";
#endif
  // The view's context gone with the view, its id refused.
  delete scene.view;
  scene.view = nullptr;
  EXPECT_FALSE(platform::DeleteContext(rc));
  EXPECT_EQ(platform::CreateOffscreen(8, 8, {}, sharing), 0u);
  EXPECT_EQ(platform::LastOffscreenError(),
            subsystem + ": no legacy context: the context to share with (" + Hex(rc) + ") does not exist");
}

}  // namespace
