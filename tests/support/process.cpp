/*
 * Starts a program with fork and execv, its stderr on a pipe, and reports how it ended. The
 * constructor only launches it; Running then polls, each time emptying the pipe into stderr_ and
 * asking waitpid for an end. Wait repeats that until the end or the time limit, then fills the
 * result. Once reaped_ is set, no signal is sent, as the process id may already belong to another
 * process.
 */
#include "tests/support/process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char** environ;

ChildProcess::ChildProcess(const std::vector<std::string>& argv,
                           const std::map<std::string, std::optional<std::string>>& env) {
  int fds[2];
  if (pipe(fds) != 0) {
    startError_ = std::string("pipe: ") + std::strerror(errno);
    return;
  }
  pid_ = fork();
  if (pid_ < 0) {
    startError_ = std::string("fork: ") + std::strerror(errno);
    close(fds[0]);
    close(fds[1]);
    return;
  }
  if (pid_ == 0) {
    close(fds[0]);
    dup2(fds[1], 2);
    int devnull = open("/dev/null", O_RDWR);
    if (devnull >= 0) {
      dup2(devnull, 0);
      dup2(devnull, 1);
    }
    for (const auto& [k, v] : env) {
      if (v) setenv(k.c_str(), v->c_str(), 1);
      else unsetenv(k.c_str());
    }
    std::vector<char*> cargv;
    std::vector<std::string> copy = argv;
    for (auto& a : copy) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    execv(cargv[0], cargv.data());
    // Reached only when execv fails. The parent sees this as exit code 127, as from a shell, and
    // not as a start error.
    _exit(127);
  }
  close(fds[1]);
  stderrFd_ = fds[0];
  // Lets Drain return when the pipe is empty instead of waiting for more output.
  fcntl(stderrFd_, F_SETFL, O_NONBLOCK);
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0 && !reaped_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (stderrFd_ >= 0) close(stderrFd_);
}

void ChildProcess::Drain() {
  if (stderrFd_ < 0) return;
  char buf[4096];
  ssize_t n;
  while ((n = read(stderrFd_, buf, sizeof buf)) > 0) stderr_.append(buf, size_t(n));
}

bool ChildProcess::Running() {
  if (pid_ <= 0 || reaped_) return false;
  // Emptying the pipe on each poll keeps a talkative child from blocking on a full one.
  Drain();
  pid_t r = waitpid(pid_, &status_, WNOHANG);
  if (r == pid_) reaped_ = true;
  return !reaped_;
}

void ChildProcess::Signal(int sig) {
  if (pid_ > 0 && !reaped_) kill(pid_, sig);
}

ProcessResult ChildProcess::Wait(int timeoutMs) {
  ProcessResult result;
  timespec start;
  clock_gettime(CLOCK_MONOTONIC, &start);
  while (Running()) {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    long elapsed = (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
    if (elapsed >= timeoutMs) {
      result.timedOut = true;
      kill(pid_, SIGKILL);
      waitpid(pid_, &status_, 0);
      reaped_ = true;
      break;
    }
    usleep(5000);
  }
  // Fetches what the child wrote between the last poll's read and its end.
  Drain();
  result.stderrText = stderr_;
  result.startError = startError_;
  if (WIFEXITED(status_)) {
    result.exited = !result.timedOut;
    result.exitCode = WEXITSTATUS(status_);
  } else if (WIFSIGNALED(status_)) {
    result.signal = WTERMSIG(status_);
  }
  return result;
}
