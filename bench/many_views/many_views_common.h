// What both many-views programs measure and print: per view frames over the
// measured seconds, process CPU time, peak resident memory. One line per run:
//   <label> views=N fps_min=.. fps_max=.. cpu_us_per_view_frame=.. peak_mib=..
#pragma once

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace many_views {

constexpr int kViewSize = 128;
constexpr int kGap = 4;
constexpr int64_t kTickNs = 10'000'000;
constexpr double kWarmUpSeconds = 1.0;

inline int64_t NowNs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

inline double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

inline double PeakMiB() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// Views in a square-ish grid: the place of view i.
inline int Columns(int n) {
  int c = 1;
  while (c * c < n) ++c;
  return c;
}
inline int ViewX(int i, int n) { return kGap + (i % Columns(n)) * (kViewSize + kGap); }
inline int ViewY(int i, int n) { return kGap + (i / Columns(n)) * (kViewSize + kGap); }
inline int GridWidth(int n) { return kGap + Columns(n) * (kViewSize + kGap); }
inline int GridHeight(int n) { return kGap + ((n + Columns(n) - 1) / Columns(n)) * (kViewSize + kGap); }

struct Args {
  int views = 1;
  double seconds = 3;
  bool flag = false;  // --share (ours) or --one-context (raw)
};

inline Args Parse(int argc, char** argv, const char* flag) {
  Args a;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], flag)) a.flag = true;
    else if (!std::strcmp(argv[i], "--views") && i + 1 < argc) a.views = std::max(1, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc) a.seconds = std::atof(argv[++i]);
  }
  return a;
}

// Counts frames per view between the end of the warm-up and the end.
class Meter {
 public:
  Meter(int views, double seconds) : frames_(size_t(views), 0), seconds_(seconds), start_(NowNs()) {}
  // Called for each frame of view i; false once the run is over.
  void Frame(int i) {
    if (measuring_) ++frames_[size_t(i)];
  }
  // Called each tick; false once the run is over.
  bool Tick() {
    int64_t now = NowNs();
    if (!measuring_ && now - start_ >= int64_t(kWarmUpSeconds * 1e9)) {
      measuring_ = true;
      measureStart_ = now;
      cpuStart_ = CpuSeconds();
    }
    return !measuring_ || now - measureStart_ < int64_t(seconds_ * 1e9);
  }
  void Print(const std::string& label) const {
    double elapsed = double(NowNs() - measureStart_) / 1e9;
    double cpu = CpuSeconds() - cpuStart_;
    auto [lo, hi] = std::minmax_element(frames_.begin(), frames_.end());
    int64_t total = 0;
    for (int64_t f : frames_) total += f;
    std::printf("%s views=%zu fps_min=%.1f fps_max=%.1f cpu_us_per_view_frame=%.0f peak_mib=%.1f\n", label.c_str(),
                frames_.size(), double(*lo) / elapsed, double(*hi) / elapsed,
                total ? cpu * 1e6 / double(total) : 0.0, PeakMiB());
    std::fflush(stdout);
  }

 private:
  std::vector<int64_t> frames_;
  double seconds_;
  int64_t start_;
  bool measuring_ = false;
  int64_t measureStart_ = 0;
  double cpuStart_ = 0;
};

}  // namespace many_views
