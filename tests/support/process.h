// Child processes for tests: start a program with an environment, wait for
// it with a time limit, and collect its exit status and stderr. process.cpp
// on POSIX, process_win32.cpp on Windows (where no signal ends a process:
// Signal terminates it with exit code 128 + sig, and signal stays 0);
// process_describe.cpp says how a child ended, for a failing test's message.
#pragma once

#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

struct ProcessResult {
  bool exited = false;     // ended by itself with an exit code
  int exitCode = -1;
  int signal = 0;          // the signal that ended it, if any
  bool timedOut = false;   // still running at the limit (then killed)
  std::string stderrText;
  std::string startError;  // why it never started (CreateProcess, fork), if it did not
};

// How the child ended, with the meaning of a Windows status code (such as
// 0xC0000142, a DLL that failed to initialise: the program never ran), and
// its stderr: what a failing test prints.
std::string Describe(const ProcessResult& r);

// The environment change for a child that must draw with no display: DISPLAY
// unset on X11. None on Windows: a Windows program always has its desktop,
// which under Wine is Wine's own X connection and needs DISPLAY (a child
// started without it once failed to start, its DLLs not initialised).
#ifdef _WIN32
inline const std::map<std::string, std::optional<std::string>> kNoDisplayEnv = {};
#else
inline const std::map<std::string, std::optional<std::string>> kNoDisplayEnv = {{"DISPLAY", std::nullopt}};
#endif

class ChildProcess {
 public:
  // Starts argv[0] with the current environment changed by env (a value of
  // nullopt unsets the variable).
  ChildProcess(const std::vector<std::string>& argv,
               const std::map<std::string, std::optional<std::string>>& env = {});
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t Pid() const { return pid_; }
  bool Running();
  void Signal(int sig);
  // Waits up to timeoutMs; kills the process when it is still running.
  ProcessResult Wait(int timeoutMs);

 private:
  pid_t pid_ = -1;
#ifdef _WIN32
  void* process_ = nullptr;  // HANDLE
  void* stderrPipe_ = nullptr;
#endif
  int stderrFd_ = -1;
  std::string stderr_;
  std::string startError_;
  bool reaped_ = false;
  int status_ = 0;
  void Drain();
};
