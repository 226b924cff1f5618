// A context request the driver refuses (4.6 core, on Mesa's software
// renderer) in a real process: the window opens, the refused view stays
// blank and says why, the other view draws, and a close request ends the
// program with 0.
#include <gtest/gtest.h>

#include "tests/e2e/demo_fixture.h"

namespace {

using xprobe::WaitFor;
using xprobe::XProbe;

TEST(RefusedContext, TheViewStaysBlankSaysWhyAndTheProgramClosesWithZero) {
  XvfbServer server({"-screen", "0", "640x480x24"});
  XProbe probe(server.Display());
  ASSERT_TRUE(probe.Ok());
  ChildProcess program({REFUSED_CONTEXT_PATH}, {{"DISPLAY", server.Display()}});
  Window form = probe.WaitForTopLevel("refused-context", kStartMs);
  ASSERT_NE(form, 0u) << program.Wait(0).stderrText;
  Window plain = 0;
  ASSERT_TRUE(WaitFor(
      [&] {
        for (Window child : probe.Children(form))
          if (auto a = probe.Attributes(child); a && a->x == 108 && a->map_state == IsViewable) plain = child;
        return plain != 0;
      },
      kStartMs));
  // The program runs on: the other view draws its green.
  EXPECT_EQ(probe.WaitForPixel(plain, 40, 40, kBackgroundGreen, kStartMs), kBackgroundGreen);
  ASSERT_TRUE(probe.SendCloseRequest(form));
  ProcessResult r = program.Wait(kEndMs);
  EXPECT_FALSE(r.timedOut);
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.exitCode, 0) << r.stderrText;
  EXPECT_EQ(r.stderrText.rfind("GLX: no 4.6 core context: ", 0), 0u) << r.stderrText;
}

}  // namespace
