// A window manager's close request (WM_DELETE_WINDOW) ends cube-demo by itself
// with exit code 0 and nothing on stderr.
#include <time.h>

#include "tests/e2e/demo_fixture.h"

TEST(DemoClose, WindowManagerCloseRequestEndsTheProgramWithExitCode0) {
  DemoUnderX demo;
  ASSERT_TRUE(demo.WaitForWindows(20000)) << demo.Process().Wait(0).stderrText;
  ASSERT_TRUE(demo.WaitForFrame(20000));
  timespec start, end;
  clock_gettime(CLOCK_MONOTONIC, &start);
  demo.RequestClose();
  // The demo normally ends well within a second; the generous limit only
  // keeps a slow, loaded machine from failing the test.
  ProcessResult r = demo.Process().Wait(30000);
  clock_gettime(CLOCK_MONOTONIC, &end);
  EXPECT_FALSE(r.timedOut) << "still running 30 s after the close request";
  EXPECT_TRUE(r.exited) << "ended by signal " << r.signal;
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.stderrText, "");
  double ms = double(end.tv_sec - start.tv_sec) * 1e3 + double(end.tv_nsec - start.tv_nsec) / 1e6;
  RecordProperty("close_ms", std::to_string(ms));
}
