// A child that never starts says why: a program whose DLL fails to
// initialise ends with 0xC0000142, named as such, and a program that does not
// exist is CreateProcess's error with its path. Needs NEEDS_REFUSING_DLL_PATH
// (e2e_windows/programs/).
#include <gtest/gtest.h>

#include <string>

#include "tests/support/process.h"

namespace {

TEST(ChildStart, AChildThatNeverRanSaysWhy) {
  const std::string missing = std::string(NEEDS_REFUSING_DLL_PATH) + ".missing.exe";
  const struct {
    std::string program;
    int exitCode;
    std::string said;  // how Describe begins
  } cases[] = {
      {NEEDS_REFUSING_DLL_PATH, int(0xC0000142u), "exit code 0xC0000142 (STATUS_DLL_INIT_FAILED"},
      {missing, -1, "never started: CreateProcess " + missing + ": "},
  };
  for (const auto& c : cases) {
    ChildProcess child({c.program});
    ProcessResult r = child.Wait(20000);
    std::string said = Describe(r);
    EXPECT_FALSE(r.timedOut) << said;
    EXPECT_EQ(r.exitCode, c.exitCode) << said;
    EXPECT_EQ(said.rfind(c.said, 0), 0u) << said;
  }
}

}  // namespace
