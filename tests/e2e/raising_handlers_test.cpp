// Handlers that raise in a real process with no OnException of its own: the
// default shows each exception on stderr on one line, the view draws on, and
// the program ends with 0 when closed. Freeing a form after the X server was
// killed ends the program with the one lost-connection message.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <sstream>

#include "tests/e2e/demo_fixture.h"

namespace {

using xprobe::WaitFor;
using xprobe::XProbe;

std::vector<std::string> SortedLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::sort(lines.begin(), lines.end());
  return lines;
}

Window ViewOf(XProbe& probe, Window form) {
  Window view = 0;
  WaitFor(
      [&] {
        for (Window child : probe.Children(form))
          if (auto a = probe.Attributes(child); a && a->map_state == IsViewable) view = child;
        return view != 0;
      },
      kStartMs);
  return view;
}

TEST(RaisingHandlers, EachIsShownOnceTheViewDrawsOnAndTheSecondCloseEndsWithZero) {
  XvfbServer server;
  XProbe probe(server.Display());
  ASSERT_TRUE(probe.Ok());
  ChildProcess program({RAISING_HANDLERS_PATH}, {{"DISPLAY", server.Display()}});
  Window form = probe.WaitForTopLevel("raising-handlers", kStartMs);
  ASSERT_NE(form, 0u) << Describe(program.Wait(0));
  Window view = ViewOf(probe, form);
  ASSERT_NE(view, 0u);
  EXPECT_EQ(probe.WaitForPixel(view, 50, 40, kBackgroundGreen, kStartMs), kBackgroundGreen);
  ASSERT_TRUE(probe.SendCloseRequest(form));
  EXPECT_NE(probe.WaitForTopLevel("raising-handlers closed once", kStartMs), 0u) << "the first close did not run";
  EXPECT_TRUE(program.Running()) << "a close handler that raised closed the program";
  ASSERT_TRUE(probe.SendCloseRequest(form));
  ProcessResult r = program.Wait(kEndMs);
  ASSERT_TRUE(r.exited) << Describe(r);
  EXPECT_EQ(r.exitCode, 0) << Describe(r);
  EXPECT_EQ(SortedLines(r.stderrText),
            (std::vector<std::string>{"Close: the first request raised", "Paint: the first frame raised",
                                      "Timer: the first tick raised"}))
      << r.stderrText;
}

TEST(RaisingHandlers, FreeingAFormAfterTheServerDiedSaysSoOnce) {
  XvfbServer server;
  XProbe probe(server.Display());
  ASSERT_TRUE(probe.Ok());
  ChildProcess program({RAISING_HANDLERS_PATH, "--free-on-signal"}, {{"DISPLAY", server.Display()}});
  Window form = probe.WaitForTopLevel("raising-handlers", kStartMs);
  ASSERT_NE(form, 0u) << Describe(program.Wait(0));
  Window view = ViewOf(probe, form);
  ASSERT_NE(view, 0u);
  EXPECT_EQ(probe.WaitForPixel(view, 50, 40, kBackgroundGreen, kStartMs), kBackgroundGreen);
  std::string display = server.Display();
  probe.Disconnect();
  server.Kill();
  program.Signal(SIGUSR1);
  ProcessResult r = program.Wait(kEndMs);
  ASSERT_TRUE(r.exited) << Describe(r);
  EXPECT_EQ(r.exitCode, 1) << Describe(r);
  EXPECT_EQ(r.stderrText, "Paint: the first frame raised\nX11: connection to display " + display + " lost\n");
}

}  // namespace
