// The guide's first program (examples/first_view.cpp) as a newcomer runs it:
// on a display it shows its view, the triangle drawn on navy, and ends with
// 0 when its window is closed; without one it says why on one line and ends
// with 1, never aborting.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/demo_fixture.h"

namespace {

bool IsNavy(Rgb c) { return c.r < 8 && c.g < 8 && c.b > 120 && c.b < 136; }

TEST(FirstView, ShowsItsViewAndEndsWithZeroWhenClosed) {
  DemoUnderX app({.program = {FIRST_VIEW_PATH, "First view"}});
  ASSERT_TRUE(app.WaitForWindows(kStartMs)) << Describe(app.Process().Wait(0));
  // The window may show black until the first frame: wait for a change.
  std::optional<Capture> frame = app.CaptureWindow(app.View());
  for (int i = 0; i < 50 && frame && !IsNavy(frame->At(2, 2)); ++i) frame = app.WaitForChange(*frame, kStartMs);
  ASSERT_TRUE(frame) << "no frame";
  EXPECT_TRUE(IsNavy(frame->At(2, 2))) << "corner " << int(frame->At(2, 2).r) << "," << int(frame->At(2, 2).g) << ","
                                       << int(frame->At(2, 2).b);
  Rgb middle = frame->At(frame->width / 2, frame->height / 2);
  EXPECT_FALSE(IsNavy(middle)) << "no triangle in the middle";
  ASSERT_TRUE(app.RequestClose());
  ProcessResult r = app.Process().Wait(kEndMs);
  EXPECT_TRUE(r.exited) << Describe(r);
  EXPECT_EQ(r.exitCode, 0) << Describe(r);
  EXPECT_EQ(r.stderrText, "");
}

TEST(FirstView, WithoutADisplaySaysWhyOnOneLineAndEndsWithOne) {
  ChildProcess program({FIRST_VIEW_PATH}, {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}});
  ProcessResult r = program.Wait(kEndMs);
  ASSERT_TRUE(r.exited) << Describe(r);
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.stderrText.rfind("first-view: X11: cannot open display", 0), 0u) << r.stderrText;
  EXPECT_EQ(r.stderrText.find('\n'), r.stderrText.size() - 1) << "not one line: " << r.stderrText;
}

}  // namespace
