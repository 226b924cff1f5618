// cube-demo without a display: DISPLAY unset, or naming a server that is not
// there. The program ends by itself with exit code 1 and one line on stderr
// that names the display, without a signal or a core dump.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "tests/e2e/demo_fixture.h"

namespace {

void ExpectCleanFailure(const std::map<std::string, std::optional<std::string>>& env, const std::string& named) {
  ChildProcess demo({CUBE_DEMO_PATH}, env);
  ProcessResult r = demo.Wait(kEndMs);
  EXPECT_FALSE(r.timedOut) << "the demo kept running without a display";
  EXPECT_EQ(r.signal, 0);
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.exitCode, 1);
  const std::string& text = r.stderrText;
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.find('\n'), text.size() - 1) << "not exactly one line: " << text;
  EXPECT_NE(text.find("X11: cannot open display"), std::string::npos) << text;
  EXPECT_NE(text.find(named), std::string::npos) << text;
}

TEST(FaultsNoDisplay, DisplayUnset) { ExpectCleanFailure({{"DISPLAY", std::nullopt}}, "DISPLAY"); }

TEST(FaultsNoDisplay, DisplayUnreachable) {
  if (Display* d = XOpenDisplay(":987")) {
    XCloseDisplay(d);
    GTEST_SKIP() << "a server answers on :987 here";
  }
  ExpectCleanFailure({{"DISPLAY", ":987"}}, "':987'");
}

}  // namespace
