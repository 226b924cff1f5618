// The view's pixel format and what reaches the screen on true-colour screens:
// a 24-bit RGBA request without a palette, the background read back exactly
// (inside the frame and from the screen), on the default screen and (X11) on
// a DirectColor default visual.
#include "tests/gl/gl_fixture.h"
#include "tests/support/window_probe.h"
#ifndef _WIN32
#include "tests/support/x_probe.h"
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
  // The format the window got, as the platform describes it.
  int format = platform::GetPixelFormat(view->DC());
  platform::PixelFormatDescriptor got;
  ASSERT_GT(platform::DescribePixelFormat(view->DC(), format, &got), 0) << "format " << format;
  const uint32_t wanted = platform::pfDrawToWindow | platform::pfSupportOpenGL | platform::pfDoubleBuffer;
  EXPECT_EQ(got.flags & (wanted | platform::pfNeedPalette), wanted);
  EXPECT_EQ(got.pixelType, platform::pfTypeRGBA);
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
  platform::PixelFormatDescriptor first;
  ASSERT_GT(platform::DescribePixelFormat(0, 1, &first), 0);
  ASSERT_FALSE(first.flags & platform::pfNeedPalette);

  TCreateParams params = scene.view->Params();
  ASSERT_TRUE(params.PixelFormat.has_value());
  platform::PixelFormatDescriptor want;  // every other field zero
  want.size = 40;
  want.version = 1;
  want.flags = platform::pfDrawToWindow | platform::pfSupportOpenGL | platform::pfDoubleBuffer;
  want.pixelType = platform::pfTypeRGBA;
  want.colorBits = 24;
  want.depthBits = 32;
  want.layerType = platform::pfMainPlane;
  EXPECT_EQ(want.flags, 0x25u);
  EXPECT_TRUE(*params.PixelFormat == want);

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
  platform::PixelFormatDescriptor first;
  ASSERT_GT(platform::DescribePixelFormat(0, 1, &first), 0);
  EXPECT_FALSE(first.flags & platform::pfNeedPalette);
  ExpectGreenFrame(scene);
}
#endif

}  // namespace
