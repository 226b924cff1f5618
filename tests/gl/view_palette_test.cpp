// The view on a real 8-bit PseudoColor server: the screen's format needs a
// palette, the view asks for a colour-index surface, builds a 256-entry colormap that the
// server holds exactly as computed, keeps one palette across a re-created
// window and frees it with the window. There is no GL visual, so no context
// is made, nothing is drawn and no X error is printed.
#include "tests/gl/gl_fixture.h"
#include "tests/support/x_probe.h"

namespace {

using xprobe::Rgb;
using xprobe::XProbe;
using xprobe::WaitFor;

std::vector<Rgb> ToRgb(const std::vector<platform::PaletteEntry>& entries) {
  std::vector<Rgb> out;
  for (const auto& e : entries) out.push_back({e.red, e.green, e.blue});
  return out;
}

TEST(ViewPalette, EightBitScreenGetsOnePaletteAndNoContext) {
  PrivateDisplay screen({"-screen", "0", "640x480x8"});
  ASSERT_TRUE(screen.server.Running());
  XProbe x(screen.server.Display());
  ASSERT_TRUE(x.Ok());

  testing::internal::CaptureStderr();
  Colormap first = 0, second = 0;
  {
    GLScene scene;
    TCountingView* view = scene.view;
    TPaintProbe probe;
    view->SetOnPaint(probe.Handler());

    const platform::SurfaceFormat format1 = platform::ScreenFormat();
    EXPECT_TRUE(format1.needsPalette);
    EXPECT_TRUE(format1.indexed);
    EXPECT_EQ(format1.colorBits, 8);
    // The screen's 3-3-2 layout.
    EXPECT_EQ(format1.redBits, 3);
    EXPECT_EQ(format1.redShift, 0);
    EXPECT_EQ(format1.greenBits, 3);
    EXPECT_EQ(format1.greenShift, 3);
    EXPECT_EQ(format1.blueBits, 2);
    EXPECT_EQ(format1.blueShift, 6);

    TCreateParams params = view->Params();
    ASSERT_TRUE(params.Surface.has_value());
    EXPECT_TRUE(params.Surface->indexed);
    EXPECT_TRUE(params.Surface->doubleBuffer);
    EXPECT_FALSE(params.Surface->stereo);

    view->SetCamera(scene.NewCamera());  // makes the window
    ASSERT_TRUE(view->HandleAllocated());
    EXPECT_FALSE(view->IsContextValid());
    EXPECT_EQ(view->Surface(), 0u);
    ASSERT_TRUE(platform::WindowSurface(view->Handle()).has_value());
    EXPECT_FALSE(platform::WindowSurface(view->Handle())->gl);
    first = Colormap(view->Palette());
    ASSERT_NE(first, 0u);

    const std::vector<Rgb> expected = ToRgb(BuildPaletteEntries(format1));
    ASSERT_EQ(expected.size(), 256u);
    EXPECT_EQ(expected[0], (Rgb{0, 0, 0}));
    EXPECT_EQ(expected[3], (Rgb{128, 0, 0}));  // a system colour
    EXPECT_EQ(expected[7], (Rgb{255, 0, 0}));
    EXPECT_EQ(expected[255], (Rgb{255, 255, 255}));
    platform::Flush();
    std::optional<std::vector<Rgb>> stored = x.QueryColors(first, 256);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(*stored, expected);

    view->RecreateWnd();
    second = Colormap(view->Palette());
    ASSERT_NE(second, 0u);
    EXPECT_NE(second, first);
    EXPECT_FALSE(view->IsContextValid());
    platform::Flush();
    EXPECT_TRUE(WaitFor([&] { return !x.QueryColors(first, 1); })) << "the old palette was not freed";
    stored = x.QueryColors(second, 256);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(*stored, expected);

    // Shown and painted, the view stays blank: no frame, no OnPaint.
    ASSERT_TRUE(scene.Show());
    ASSERT_TRUE(scene.Paint());
    EXPECT_GE(view->paints, 2);
    EXPECT_EQ(view->frames, 0);
    EXPECT_EQ(probe.calls, 0);

    delete view;
    platform::Flush();
    EXPECT_TRUE(WaitFor([&] { return !x.QueryColors(second, 1); })) << "the palette outlived the view";
  }
  std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_EQ(printed, "");
}

}  // namespace
