// HiDPI on X11: a display whose resources set Xft.dpi draws at Xft.dpi / 96
// pixels a unit. The form and view keep their bounds in logical units, their
// X windows are that many times as large, a view's frame (viewport and
// capture) has that many pixels, and bounds the server reports come back in
// logical units. Without Xft.dpi everything is in pixels, as always.
#include "tests/gl/gl_fixture.h"
#include "tests/support/process.h"
#include "tests/support/window_probe.h"

namespace {

TEST(PlatformX11Scale, XftDpiScalesTheWindowsAndTheViewsPixels) {
  struct Case {
    const char* dpi;  // nullptr: no resources
    double scale;
    probe::Bounds view;  // the view's X window (64 x 48 at 8, 8)
  };
  for (const Case& c : {Case{"192", 2.0, {16, 16, 128, 96}}, Case{"144", 1.5, {12, 12, 96, 72}},
                        Case{nullptr, 1.0, {8, 8, 64, 48}}}) {
    SCOPED_TRACE(c.dpi ? c.dpi : "no Xft.dpi");
    PrivateDisplay server;
    if (c.dpi) {
      ChildProcess xprop({"/usr/bin/xprop", "-root", "-format", "RESOURCE_MANAGER", "8s", "-set",
                          "RESOURCE_MANAGER", std::string("Xft.dpi:\t") + c.dpi + "\n"});
      ProcessResult r = xprop.Wait(10000);
      ASSERT_EQ(r.exitCode, 0) << Describe(r);
    }
    probe::WindowProbe x;
    ASSERT_TRUE(x.Ok());
    GLScene s(64, 48);
    s.form->Show();
    ASSERT_TRUE(s.Paint());
    EXPECT_EQ(s.view->ScaleFactor(), c.scale);
    EXPECT_EQ(x.BoundsOf(s.view->Handle()), c.view);
    EXPECT_EQ(s.view->Width(), 64);  // the bounds stay logical
    EXPECT_EQ(s.view->FrameWidth(), c.view.width);
    EXPECT_EQ(s.view->FrameHeight(), c.view.height);
    TBitmapData frame = s.view->CaptureFrame();
    EXPECT_EQ(frame.Width, c.view.width);
    EXPECT_EQ(frame.Height, c.view.height);
    // The server's bounds come back logical.
    x.SetBoundsFromOutside(s.form->Handle(), {0, 0, int(300 * c.scale), int(240 * c.scale)});
    EXPECT_TRUE(s.PumpUntil([&] { return s.form->Width() == 300; })) << s.form->Width();
    EXPECT_EQ(s.form->Height(), 240);
  }
}

}  // namespace
