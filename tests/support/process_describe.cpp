// Describe(ProcessResult): one line on how a child ended, then its stderr.
// A Windows program that dies before or outside its own code ends with an
// NTSTATUS as its exit code; the common ones are named with what they mean,
// so that a failure says more than a number.
#include <cstdio>
#include <string>

#include "tests/support/process.h"

namespace {

#ifdef _WIN32
struct StatusName {
  unsigned code;
  const char* text;
};

constexpr StatusName kStatuses[] = {
    {0xC0000005u, "STATUS_ACCESS_VIOLATION: the program crashed"},
    {0xC000001Du, "STATUS_ILLEGAL_INSTRUCTION: the program crashed"},
    {0xC0000017u, "STATUS_NO_MEMORY"},
    {0xC000007Bu, "STATUS_INVALID_IMAGE_FORMAT: not a program this system can run"},
    {0xC00000FDu, "STATUS_STACK_OVERFLOW: the program crashed"},
    {0xC0000135u, "STATUS_DLL_NOT_FOUND: a DLL it imports is missing; the program never ran"},
    {0xC0000139u, "STATUS_ENTRYPOINT_NOT_FOUND: a DLL lacks a function it imports; the program never ran"},
    {0xC0000142u, "STATUS_DLL_INIT_FAILED: a DLL failed to initialise; the program never ran "
                  "(under Wine an err:module line on the test's own stderr names it)"},
    {0xC0000409u, "STATUS_STACK_BUFFER_OVERRUN: the program aborted"},
    {0xC000013Au, "STATUS_CONTROL_C_EXIT"},
};
#endif

std::string ExitCodeText(int code) {
#ifdef _WIN32
  const unsigned status = unsigned(code);
  if (status >= 0xC0000000u) {
    const char* text = "an NTSTATUS error: the system ended it";
    for (const StatusName& s : kStatuses)
      if (s.code == status) text = s.text;
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08X", status);
    return "exit code " + std::string(hex) + " (" + text + ")";
  }
#endif
  return "exit code " + std::to_string(code);
}

}  // namespace

std::string Describe(const ProcessResult& r) {
  std::string how;
  if (!r.startError.empty()) how = "never started: " + r.startError;
  else if (r.timedOut) how = "still running at the time limit, killed";
  else if (r.signal) how = "killed by signal " + std::to_string(r.signal);
  else if (r.exited) how = ExitCodeText(r.exitCode);
  else how = "did not end by itself";
  return how + (r.stderrText.empty() ? "; no stderr" : "; its stderr:\n" + r.stderrText);
}
