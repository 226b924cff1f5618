// main() of the Windows suites: GoogleTest's, except that the watcher thread
// GoogleTest keeps for the main thread is started, and waited for, before
// the first test.
//
// GoogleTest on Windows starts that thread the first time a thread uses its
// per-thread state (SCOPED_TRACE, ASSERT_NO_FATAL_FAILURE, a failure), which
// is often in a test's last milliseconds. Wine 8.0 for i386 crashes a thread
// that the process's exit kills while the thread is still starting (its
// signal handler runs with a null %gs), so on a loaded machine 3-4 % of the
// 32-bit test processes died of SIGSEGV after their test had passed. Started
// here, the watcher has long reached its wait when the process ends.
#include <gtest/gtest.h>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>

namespace {

HANDLE g_threadStarted = CreateEventW(nullptr, TRUE, FALSE, nullptr);

// Runs on every new thread, on that thread, once the system has set it up
// and before its start routine.
void NTAPI OnThreadEvent(PVOID, DWORD reason, PVOID) {
  if (reason == DLL_THREAD_ATTACH) SetEvent(g_threadStarted);
}

}  // namespace

// The loader calls the callbacks of the image's TLS directory, which the
// runtime gathers from the .CRT$XL* sections.
extern "C" {
__attribute__((section(".CRT$XLB"), used)) PIMAGE_TLS_CALLBACK gThreadEventCallback = OnThreadEvent;
}

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Using the per-thread state makes GoogleTest start the watcher.
  { testing::ScopedTrace start(__FILE__, __LINE__, "starting the watcher thread"); }
  if (WaitForSingleObject(g_threadStarted, 10000) != WAIT_OBJECT_0)
    std::fprintf(stderr, "windows_test_main: GoogleTest's watcher thread did not start within 10 s\n");
  return RUN_ALL_TESTS();
}
