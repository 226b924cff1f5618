// wayland-startup-driver ROUNDS PRELOAD PROGRAM...: starts each program in
// turn, ROUNDS times, on the compositor of the environment (run it under
// scripts/with-wayland), and times each start from just before exec to the
// return of its first eglSwapBuffers (noted by the PRELOAD library), then
// ends it. Prints each program's median and the ratio of the first to the
// second.
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {
long long NowNs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

// Milliseconds to the first frame, or -1 when none came within 10 s.
double TimeOne(const std::string& program, const std::string& preload, const std::string& stamps) {
  std::remove(stamps.c_str());
  long long start = NowNs();
  pid_t pid = fork();
  if (pid == 0) {
    setenv("LD_PRELOAD", preload.c_str(), 1);
    setenv("FRAMERATE_STAMPS", stamps.c_str(), 1);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  double ms = -1;
  while (NowNs() - start < 10'000'000'000LL) {
    std::ifstream in(stamps);
    if (long long t; in >> t) {
      ms = double(t - start) / 1e6;
      break;
    }
    usleep(500);
  }
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  return ms;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: wayland-startup-driver ROUNDS PRELOAD PROGRAM PROGRAM...\n");
    return 2;
  }
  int rounds = std::atoi(argv[1]);
  std::string preload = argv[2];
  std::vector<std::string> programs(argv + 3, argv + argc);
  std::string stamps = "/tmp/wayland-startup-" + std::to_string(getpid());
  std::vector<std::vector<double>> times(programs.size());
  for (int r = 0; r < rounds; ++r)
    for (size_t p = 0; p < programs.size(); ++p) {
      double ms = TimeOne(programs[p], preload, stamps);
      if (ms < 0) {
        std::fprintf(stderr, "%s showed no frame within 10 s\n", programs[p].c_str());
        return 1;
      }
      times[p].push_back(ms);
    }
  std::remove(stamps.c_str());
  std::vector<double> medians;
  for (size_t p = 0; p < programs.size(); ++p) {
    std::vector<double>& t = times[p];
    std::sort(t.begin(), t.end());
    medians.push_back(t[t.size() / 2]);
    std::printf("%-40s start to first frame, median of %d: %7.2f ms (min %.2f, max %.2f)\n",
                programs[p].c_str(), rounds, medians.back(), t.front(), t.back());
  }
  std::printf("ratio %.3f\n", medians[0] / medians[1]);
  return 0;
}
