// The view's surface and what reaches the screen on true-colour screens:
// a 24-bit RGBA request without a palette (on Win32 the exact pixel-format
// descriptor of that request), the background read back exactly
// (inside the frame and from the screen), on the default screen and (X11) on
// a DirectColor default visual.
#include "tests/gl/gl_fixture.h"
#include "tests/support/window_probe.h"
#ifndef _WIN32
#include "tests/support/x_probe.h"
#else
#include "tests/support/native_window.h"
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace {

using probe::Rgb;

// The view in a shown form clears to clGreen; the back buffer inside the
// frame and the window on screen both hold exactly (0, 128, 0). The screen
// is not read under Wine (the caller's test is skipped after the frame's
// checks).
void ExpectGreenFrame(GLScene& scene) {
  TCountingView* view = scene.view;
  view->SetBackgroundColor(clGreen);
  TPaintProbe probe;
  probe.x = 5;
  probe.y = 40;
  GLboolean rgba = GL_FALSE;
  GLint bits[3] = {};
  probe.draw = [&] {
    glGetBooleanv(GL_RGBA_MODE, &rgba);
    glGetIntegerv(GL_RED_BITS, &bits[0]);
    glGetIntegerv(GL_GREEN_BITS, &bits[1]);
    glGetIntegerv(GL_BLUE_BITS, &bits[2]);
  };
  view->SetOnPaint(probe.Handler());
  view->SetCamera(scene.NewCamera());
  ASSERT_TRUE(view->IsContextValid());
  EXPECT_EQ(view->Palette(), 0u);
  ASSERT_TRUE(scene.Show());
  ASSERT_GE(probe.calls, 1);
  EXPECT_EQ((Rgb{probe.rgb[0], probe.rgb[1], probe.rgb[2]}), (Rgb{0, 128, 0}));
  EXPECT_EQ(rgba, GL_TRUE);
  EXPECT_EQ(bits[0], 8);
  EXPECT_EQ(bits[1], 8);
  EXPECT_EQ(bits[2], 8);
  // The surface the window got, as the platform describes it.
  std::optional<platform::SurfaceFormat> surface = platform::WindowSurface(view->Handle());
  ASSERT_TRUE(surface.has_value());
  const platform::SurfaceFormat& got = *surface;
  EXPECT_TRUE(got.gl);
  EXPECT_TRUE(got.doubleBuffer);
  EXPECT_FALSE(got.needsPalette);
  EXPECT_FALSE(got.indexed);
  EXPECT_EQ((std::vector<int>{got.redBits, got.greenBits, got.blueBits}), (std::vector<int>{8, 8, 8}));
  EXPECT_GE(got.depthBits, 16);

  if (probe::UnderWine()) GTEST_SKIP() << probe::kWineHidesGLPixels;
  probe::WindowProbe x;
  ASSERT_TRUE(x.Ok());
  for (auto [px, py] : {std::pair{0, 0}, std::pair{63, 47}, std::pair{32, 24}}) {
    SCOPED_TRACE(testing::Message() << "at " << px << ", " << py);
    EXPECT_EQ(x.WaitForScreenPixel(view->Handle(), px, py, Rgb{0, 128, 0}), (Rgb{0, 128, 0}));
  }
}

TEST(ViewPixelFormat, TrueColourScreenAsksFor24BitRGBAWithoutPalette) {
  PrivateDisplay server;
  GLScene scene;
  ASSERT_FALSE(platform::ScreenFormat().needsPalette);

  TCreateParams params = scene.view->Params();
  ASSERT_TRUE(params.Surface.has_value());
  platform::SurfaceRequest want;  // every other field zero or off
  want.colorBits = 24;
  want.depthBits = 32;
  want.doubleBuffer = true;
  EXPECT_TRUE(*params.Surface == want);
#ifdef _WIN32
  // The format set on the window's DC is the one the system's chooser gives
  // for the request's descriptor: size 40, version 1, draw to window, OpenGL
  // and double buffering (0x25), RGBA, 24 colour and 32 depth bits, the main
  // plane, zero in every other field.
  scene.view->HandleNeeded();
  HDC dc = GetDC(probe::NativeWindow<HWND>(scene.view->Handle()));  // its own DC (CS_OWNDC)
  PIXELFORMATDESCRIPTOR pfd{};
  pfd.nSize = 40;
  pfd.nVersion = 1;
  pfd.dwFlags = 0x25;
  pfd.iPixelType = PFD_TYPE_RGBA;
  pfd.cColorBits = 24;
  pfd.cDepthBits = 32;
  pfd.iLayerType = PFD_MAIN_PLANE;
  ASSERT_EQ(sizeof pfd, 40u);
  EXPECT_NE(GetPixelFormat(dc), 0);
  EXPECT_EQ(GetPixelFormat(dc), ChoosePixelFormat(dc, &pfd));
#endif

  ExpectGreenFrame(scene);
}

#ifndef _WIN32
// Win32 has no DirectColor screens.
TEST(ViewPixelFormat, DirectColorDefaultVisualDrawsTrueColours) {
  PrivateDisplay server({"-screen", "0", "1024x768x24", "-cc", "5"});
  ASSERT_TRUE(server.server.Running());
  xprobe::XProbe x(server.server.Display());
  ASSERT_TRUE(x.Ok());
  ASSERT_EQ(DefaultVisual(x.Dpy(), DefaultScreen(x.Dpy()))->c_class, DirectColor);
  GLScene scene;
  EXPECT_FALSE(platform::ScreenFormat().needsPalette);
  ExpectGreenFrame(scene);
}
#endif

}  // namespace
