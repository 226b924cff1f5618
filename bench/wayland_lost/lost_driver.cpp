// wayland-lost-driver ROUNDS WITH_WAYLAND PRELOAD PROGRAM...: how soon a
// program ends once its compositor went away. For each program in turn,
// ROUNDS times: starts it on a private compositor (WITH_WAYLAND is
// scripts/with-wayland), waits for its first eglSwapBuffers (noted by the
// PRELOAD library, egl-swap-stamp), kills the compositor (SIGKILL) and
// times from the kill to the program's end (a pidfd of the program says
// when), with the program's exit status. Prints each program's median, min
// and max, the exit statuses seen, and the ratio of the first's median to
// the second's.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {
long long NowNs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

struct Round {
  double ms = -1;  // kill to end; -1: no figure (why says)
  int status = -1;  // the program's exit status, -1 for a signal
  std::string why;
};

Round TimeOne(const std::string& withWayland, const std::string& preload, const std::string& program,
              const std::filesystem::path& dir) {
  std::filesystem::path pids = dir / "pids", stamps = dir / "stamps";
  std::filesystem::remove(pids);
  std::filesystem::remove(stamps);
  pid_t script = fork();
  if (script == 0) {
    // The program's message and the shell's notes of the killed compositor
    // are not the figure.
    if (int null = open("/dev/null", O_WRONLY); null >= 0) dup2(null, 2);
    // The shell notes its own id (the program's, after exec) and the
    // compositor's, then becomes the program with the stamps preloaded.
    const char* body =
        "echo \"$$ $WITH_WAYLAND_PID\" > \"$1.tmp\" && mv \"$1.tmp\" \"$1\" && "
        "LD_PRELOAD=\"$2\" FRAMERATE_STAMPS=\"$3\" exec \"$4\"";
    execl(withWayland.c_str(), withWayland.c_str(), "/bin/sh", "-c", body, "sh", pids.c_str(), preload.c_str(),
          stamps.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  Round r;
  pid_t pid = 0, compositor = 0;
  long long limit = NowNs() + 20'000'000'000LL;
  bool swapped = false;
  while (NowNs() < limit && !(pid && swapped)) {
    if (!pid) std::ifstream(pids) >> pid >> compositor;
    swapped = std::filesystem::exists(stamps) && std::filesystem::file_size(stamps) > 0;
    usleep(500);
  }
  int pidfd = pid ? int(syscall(SYS_pidfd_open, pid, 0)) : -1;
  if (!pid || !compositor || !swapped || pidfd < 0) {
    r.why = "no first frame within 20 s";
    kill(script, SIGTERM);
  } else {
    long long start = NowNs();
    kill(compositor, SIGKILL);
    pollfd fd{pidfd, POLLIN, 0};
    if (poll(&fd, 1, 20000) == 1)
      r.ms = double(NowNs() - start) / 1e6;
    else
      r.why = "still running 20 s after the compositor went away";
    if (r.ms < 0) kill(pid, SIGKILL);
  }
  if (pidfd >= 0) close(pidfd);
  int status = 0;
  waitpid(script, &status, 0);  // with-wayland ends with the program's status
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: wayland-lost-driver ROUNDS WITH_WAYLAND PRELOAD PROGRAM...\n");
    return 2;
  }
  int rounds = std::max(1, std::atoi(argv[1]));
  std::string withWayland = argv[2], preload = argv[3];
  std::vector<std::string> programs(argv + 4, argv + argc);
  char pattern[] = "/tmp/wayland-lost-XXXXXX";
  if (!mkdtemp(pattern)) {
    std::perror("mkdtemp");
    return 1;
  }
  std::filesystem::path dir = pattern;
  std::vector<std::vector<double>> times(programs.size());
  std::vector<std::map<int, int>> statuses(programs.size());
  int failed = 0;
  for (int round = 0; round < rounds && !failed; ++round)
    for (size_t p = 0; p < programs.size(); ++p) {
      Round r = TimeOne(withWayland, preload, programs[p], dir);
      if (r.ms < 0) {
        std::fprintf(stderr, "%s: %s\n", programs[p].c_str(), r.why.c_str());
        failed = 1;
        break;
      }
      times[p].push_back(r.ms);
      ++statuses[p][r.status];
    }
  std::filesystem::remove_all(dir);
  if (failed) return 1;
  std::vector<double> medians;
  for (size_t p = 0; p < programs.size(); ++p) {
    std::vector<double>& t = times[p];
    std::sort(t.begin(), t.end());
    medians.push_back(t[t.size() / 2]);
    std::string seen;
    for (auto& [status, count] : statuses[p])
      seen += " " + std::to_string(count) + "x exit " + (status < 0 ? std::string("by signal") : std::to_string(status));
    std::printf("%-40s compositor killed to end, median of %d: %7.2f ms (min %.2f, max %.2f);%s\n",
                programs[p].c_str(), rounds, medians.back(), t.front(), t.back(), seen.c_str());
  }
  if (medians.size() > 1) std::printf("ratio %.3f\n", medians[0] / medians[1]);
  return 0;
}
