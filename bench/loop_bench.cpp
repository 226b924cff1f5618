// Message-loop benchmark: a 10 ms TTimer driven by the real loop for 5 s
// (ticks per second, median and 99th-percentile tick interval, CPU time), and
// an idle program (a shown form, one timer due only at the end) for 5 s (CPU
// time). Needs a display: run under scripts/with-display.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "framework/windowing/timer.h"
#include "framework/windowing/forms.h"
#include "framework/windowing/message_loop.h"

namespace {
using Clock = std::chrono::steady_clock;

double CpuSeconds() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
         double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

struct Ticks : TObject {
  std::vector<Clock::time_point> at;
  void OnTick(TObject*) { at.push_back(Clock::now()); }
};

// Runs the loop for duration with a timer of the given interval.
void Run(Ticks& ticks, int intervalMs, std::chrono::milliseconds duration) {
  TTimer timer(nullptr);
  timer.SetInterval(intervalMs);
  timer.SetOnTimer(TNotifyEvent::Bind<&Ticks::OnTick>(&ticks));
  auto end = Clock::now() + duration;
  while (Clock::now() < end) message_loop::Pass(true);
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}
}  // namespace

int main() {
  TApplication app;
  try {
    app.Initialize();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "loop_bench: %s\n", e.what());
    return 1;
  }
  TForm* form = new TForm(&app);
  form->SetCaption("loop_bench");
  form->Show();
  app.ProcessMessages();

  double cpu0 = CpuSeconds();
  Ticks idle;
  Run(idle, 5000, std::chrono::milliseconds(5000));
  double idleCpu = CpuSeconds() - cpu0;
  std::printf("idle program, 5 s: CPU %.2f ms (%.3f%% of one core)\n", idleCpu * 1e3, idleCpu / 5 * 100);

  cpu0 = CpuSeconds();
  auto start = Clock::now();
  Ticks ticks;
  Run(ticks, 10, std::chrono::milliseconds(5000));
  double wall = std::chrono::duration<double>(Clock::now() - start).count();
  double cpu = CpuSeconds() - cpu0;
  std::vector<double> intervals;
  for (size_t i = 1; i < ticks.at.size(); ++i)
    intervals.push_back(std::chrono::duration<double, std::milli>(ticks.at[i] - ticks.at[i - 1]).count());
  std::printf("10 ms timer, 5 s: %.1f ticks/s, interval median %.3f ms, p99 %.3f ms, max %.3f ms, "
              "CPU %.1f ms (%.2f%% of one core)\n",
              double(ticks.at.size()) / wall, Percentile(intervals, 0.5), Percentile(intervals, 0.99),
              intervals.empty() ? 0.0 : *std::max_element(intervals.begin(), intervals.end()), cpu * 1e3,
              cpu / wall * 100);
  return 0;
}
