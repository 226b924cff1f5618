// cube-demo on private X servers: a normal one (it draws, and a window
// manager's close request ends it with 0), one without GLX (the window opens,
// the view stays blank, the program runs on and closes with 0), and one that
// dies under the running demo (the message once, the form freed, exit 1, no
// hang).
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "tests/e2e/demo_fixture.h"

namespace {

void ExpectClosesWithZero(DemoUnderX& d) {
  ASSERT_TRUE(d.RequestClose());
  ProcessResult r = d.Process().Wait(kEndMs);
  EXPECT_FALSE(r.timedOut) << "the close request did not end the demo";
  EXPECT_EQ(r.signal, 0);
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.exitCode, 0) << r.stderrText;
}

TEST(FaultsServer, CloseRequestEndsTheDemoWithZero) {
  DemoUnderX d;
  ASSERT_TRUE(d.WaitForWindows(kStartMs)) << d.Process().Wait(0).stderrText;
  // It draws: the view's corner shows the background.
  EXPECT_EQ(d.Probe().WaitForPixel(d.View(), 4, 4, kBackgroundGreen, kStartMs), kBackgroundGreen);
  ExpectClosesWithZero(d);
  EXPECT_EQ(d.Process().Wait(0).stderrText, "");
}

TEST(FaultsServer, WithoutGlxTheWindowOpensAndTheViewStaysBlank) {
  DemoUnderX d({.xvfbArgs = {"-extension", "GLX", "-screen", "0", "1024x768x24"}});
  ASSERT_TRUE(d.XDisplay());
  int opcode = 0, event = 0, error = 0;
  ASSERT_FALSE(XQueryExtension(d.XDisplay(), "GLX", &opcode, &event, &error));
  ASSERT_TRUE(d.WaitForWindows(kStartMs)) << d.Process().Wait(0).stderrText;

  // The timer asks for a repaint every 10 ms; a view that drew would show
  // green within a few of them. Look at it over a second or so.
  for (int i = 0; i < 10; ++i) {
    for (auto [x, y] : {std::pair{4, 4}, std::pair{145, 145}, std::pair{285, 285}}) {
      std::optional<Rgb> c = d.Probe().PixelAt(d.View(), x, y);
      ASSERT_TRUE(c.has_value());
      EXPECT_NE(*c, kBackgroundGreen) << "at " << x << ", " << y;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(d.Process().Running()) << "the demo ended without GLX";
  ExpectClosesWithZero(d);
}

// cube-demo runs the application's loop, formview a loop of its own over
// a form the application does not own.
TEST(FaultsServer, LostConnectionEndsTheProgramWithAMessage) {
  for (const ProgramUnderTest& program :
       {ProgramUnderTest{}, ProgramUnderTest{.path = FORMVIEW_PATH, .args = {DEMO_FORM_PATH}}}) {
    SCOPED_TRACE(program.path);
    DemoUnderX d({.program = program});
    ASSERT_TRUE(d.WaitForWindows(kStartMs)) << d.Process().Wait(0).stderrText;
    ASSERT_EQ(d.Probe().WaitForPixel(d.View(), 4, 4, kBackgroundGreen, kStartMs), kBackgroundGreen);
    std::string display = d.Server().Display();
    d.Probe().Disconnect();
    d.Server().Kill();

    ProcessResult r = d.Process().Wait(kEndMs);
    EXPECT_FALSE(r.timedOut) << "the program hung after losing its server";
    EXPECT_EQ(r.signal, 0);
    // The forms and their views freed without the server: the message once
    // and nothing else (under the sanitizers no leak, whose report would
    // follow it and change the status).
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.exitCode, 1) << r.stderrText;
    // (formview warns about the form's handlers when it starts.)
    std::string message = "X11: connection to display " + display + " lost\n";
    EXPECT_TRUE(r.stderrText.ends_with(message)) << r.stderrText;
    EXPECT_EQ(r.stderrText.find(message), r.stderrText.size() - message.size()) << "said twice:\n" << r.stderrText;
  }
}

}  // namespace
