/*
 * Runs an Xvfb server as a child process for tests and points DISPLAY at a chosen server for a
 * scope. The server picks its own display number and reports it through a pipe, from which the
 * constructor forms the display name; a failure is recorded as a test failure and leaves no child
 * behind. Anything that reads DISPLAY must be created while a ScopedDisplay is alive.
 */
#include "tests/support/xvfb_server.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

XvfbServer::XvfbServer(std::vector<std::string> args) {
  int fds[2];
  if (pipe(fds) != 0) {
    ADD_FAILURE() << "Xvfb: pipe failed";
    return;
  }
  pid_ = fork();
  if (pid_ == 0) {
    close(fds[0]);
    // -noreset: without it the server resets whenever its last client
    // leaves and refuses new clients meanwhile.
    std::vector<std::string> argv{"Xvfb", "-displayfd", std::to_string(fds[1]), "-nolisten", "tcp", "-noreset"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    int devnull = open("/dev/null", O_WRONLY);
    if (devnull >= 0) {
      dup2(devnull, 1);
      dup2(devnull, 2);
    }
    execvp("Xvfb", cargv.data());
    // Reached only if execvp fails. _exit skips the exit handlers and stdio buffers copied from
    // the test process.
    _exit(127);
  }
  // With the parent's write end closed, a child that dies early ends the pipe, so read returns 0
  // at once instead of the loop running out its time.
  close(fds[1]);
  std::string number;
  pollfd pfd{fds[0], POLLIN, 0};
  // Xvfb writes its display number and a newline once it accepts clients.
  for (int waited = 0; waited < 10000 && number.find('\n') == std::string::npos;) {
    int rc = poll(&pfd, 1, 100);
    waited += 100;
    if (rc > 0) {
      char buf[32];
      ssize_t n = read(fds[0], buf, sizeof buf);
      if (n <= 0) break;
      number.append(buf, size_t(n));
    }
  }
  close(fds[0]);
  if (number.find('\n') == std::string::npos) {
    ADD_FAILURE() << "Xvfb did not start";
    Kill();
    return;
  }
  // "99\n" becomes ":99".
  display_ = ":" + number.substr(0, number.find('\n'));
}

XvfbServer::~XvfbServer() { Kill(); }

void XvfbServer::Kill() {
  // Makes a second call harmless, and keeps kill from getting 0 or -1, which address whole groups
  // of processes.
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

ScopedDisplay::ScopedDisplay(const std::string& display) {
  if (const char* d = std::getenv("DISPLAY")) {
    // Tells an unset DISPLAY from an empty one, so that the destructor restores exactly what was
    // there.
    had_ = true;
    old_ = d;
  }
  setenv("DISPLAY", display.c_str(), 1);
}

ScopedDisplay::~ScopedDisplay() {
  if (had_) setenv("DISPLAY", old_.c_str(), 1);
  else unsetenv("DISPLAY");
}
