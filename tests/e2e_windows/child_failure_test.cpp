// What a Windows child that fails says: one whose DLL fails to initialise
// ends with 0xC0000142, named as such; a program that does not exist is
// CreateProcess's error with its path; one that crashes outside any handler
// ends at once with its exception code (under Wine no debugger waits on a
// dialog, nor ends it with 0: scripts/with-wine). The programs are
// e2e_windows/programs/.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/process.h"

namespace {

TEST(ChildFailure, SaysWhatHappened) {
  const std::string missing = std::string(NEEDS_REFUSING_DLL_PATH) + ".missing.exe";
  const struct {
    std::string program;
    int exitCode;
    std::string said;  // how Describe begins
  } cases[] = {
      {NEEDS_REFUSING_DLL_PATH, int(0xC0000142u), "exit code 0xC0000142 (STATUS_DLL_INIT_FAILED"},
      {missing, -1, "never started: CreateProcess " + missing + ": "},
      {CRASHES_ON_A_THREAD_PATH, int(0xC0000005u), "exit code 0xC0000005 (STATUS_ACCESS_VIOLATION"},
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
