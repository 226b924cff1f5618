// cube-demo runs for a few seconds under a memory checker, closes on a
// window-manager request, and ends with no memory error and no leak.
// In a sanitizer build the demo carries AddressSanitizer, UndefinedBehavior-
// Sanitizer and LeakSanitizer itself, with the sanitizer run's options
// (make asan: the GL driver kept loaded for the check at exit) and its own.
// In a normal build it runs under
// Valgrind's memcheck (skipped when valgrind is not installed), with the
// suppressions in demo_memcheck.supp for noise outside the program.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/e2e/demo_fixture.h"

namespace {
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

bool ValgrindInstalled() { return system("valgrind --version >/dev/null 2>&1") == 0; }

// Runs the demo until it has drawn several frames, asks it to close and
// returns how it ended.
ProcessResult RunAndClose(DemoUnderX& demo, int startMs, int exitMs) {
  EXPECT_TRUE(demo.WaitForWindows(startMs)) << demo.Process().Wait(0).stderrText;
  EXPECT_TRUE(demo.WaitForFrame(startMs));
  if (std::optional<Capture> c = demo.CaptureWindow(demo.View())) {
    for (int i = 0; i < 3 && c; ++i) c = demo.WaitForChange(*c, startMs);
    EXPECT_TRUE(c) << "the demo stopped drawing";
  }
  demo.RequestClose();
  return demo.Process().Wait(exitMs);
}
}  // namespace

TEST(DemoMemcheck, NoMemoryErrorAndNoLeakAtExit) {
  if (kSanitized) {
    const char* runOptions = std::getenv("ASAN_OPTIONS");
    std::string options = std::string(runOptions ? runOptions : "") + ":detect_leaks=1:halt_on_error=1";
    DemoUnderX demo({.env = {{"ASAN_OPTIONS", options},
                             {"UBSAN_OPTIONS", "halt_on_error=1:print_stacktrace=1"}}});
    ProcessResult r = RunAndClose(demo, 30000, 60000);
    EXPECT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.stderrText;
    EXPECT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_EQ(r.stderrText.find("Sanitizer"), std::string::npos) << r.stderrText;
    return;
  }
  if (!ValgrindInstalled()) GTEST_SKIP() << "valgrind is not installed";
  std::string supp = (std::filesystem::path(__FILE__).parent_path() / "demo_memcheck.supp").string();
  DemoUnderX demo({.prefix = {"/usr/bin/env", "valgrind", "--error-exitcode=99", "--leak-check=full",
                              "--errors-for-leak-kinds=definite", "--keep-debuginfo=yes", "--num-callers=40",
                              "--suppressions=" + supp}});
  ProcessResult r = RunAndClose(demo, 120000, 120000);
  EXPECT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.stderrText;
  EXPECT_EQ(r.exitCode, 0) << r.stderrText;
  EXPECT_NE(r.stderrText.find("ERROR SUMMARY: 0 errors"), std::string::npos) << r.stderrText;
  EXPECT_TRUE(r.stderrText.find("definitely lost: 0 bytes") != std::string::npos ||
              r.stderrText.find("no leaks are possible") != std::string::npos)
      << r.stderrText;
}
