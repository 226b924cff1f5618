// framerate-driver: runs cube-demo and raw-cube side by side on the current
// X display, each with the swap-stamp library preloaded, for the same time;
// closes both with a WM_DELETE_WINDOW request and prints, for each, frames
// per second, median and 99th-percentile frame interval, time from start to
// the first frame, CPU time (user + system) per frame, peak resident memory,
// and the ratios cube-demo / raw against the targets. Then runs cube-demo
// for a longer time, raw-cube beside it for reference, and reports how their
// resident memory grew after the first second (and after the tenth, once the
// driver has warmed up).
//
// Start-up is also measured alone: each program is launched by itself
// several times, in turns, until its first frame, and the median is printed,
// since one launch beside the other program is a noisy figure.
//
// With --wine-demo PATH.exe it runs the Windows build of the demo under Wine
// (--wine names the program, default wine) beside cube-demo instead, both
// counted from the X server (damage_stamps.h), since the library does not
// see Wine's swaps; cube-demo's swaps are noted by the library as well, as a
// check of the count. Figures for both, the Windows build's frames per
// second against the target; no start-up or soak runs.
//
// Usage: framerate-driver --demo PATH --raw PATH --shim PATH
//                         [--seconds 10] [--soak-seconds 60] [--startup-runs 7]
//        framerate-driver --demo PATH --shim PATH --wine-demo PATH.exe [--wine WINE] [--seconds 10]
// Needs: DISPLAY (bench/framerate/run provides one); with --wine-demo, the
// Wine environment (scripts/with-wine) and DAMAGE and X-Resource on the server.
#include <X11/Xlib.h>
#include <signal.h>
#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "bench/framerate/angle_track.h"
#include "bench/framerate/damage_stamps.h"
#include "tests/support/x_probe.h"

namespace {

// A window can go away between listing and querying it; that is no failure.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

int64_t NowNs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

struct Sample {
  int64_t t;         // ns, monotonic
  double cpuSec;     // user + system of all threads so far
  double mainCpuSec; // run time of the main thread (the program's own loop), ns-exact
  long rssKiB;
  long peakKiB;      // VmHWM
};

struct Run {
  Run(std::string n, std::string t, std::string p) : name(std::move(n)), title(std::move(t)), path(std::move(p)) {}
  std::string name;
  std::string title;  // of its top-level window
  std::string path;
  std::string stampFile;
  std::string wine;       // run path under this Wine; its process is found by its command line
  pid_t pid = -1;
  pid_t program = -1;     // the program's own process: pid, or the one Wine made
  int moveToX = -1;       // moves its window there once it is up (out from under another's)
  int64_t closeAt = 0;    // when it was asked to close
  AngleTrack* angles = nullptr;  // pictures of its view, once it has drawn a second's frames
  bool tracking = false;
  int64_t start = 0;
  bool reaped = false;
  int status = 0;
  rusage usage{};
  std::vector<Sample> samples;
  std::vector<int64_t> stamps;
};

// utime + stime in seconds from a /proc .../stat file.
std::optional<double> ReadCpu(const std::string& path) {
  std::ifstream stat(path);
  std::string line;
  if (!std::getline(stat, line)) return std::nullopt;
  // Fields after the command name, which is in parentheses and may hold spaces.
  std::istringstream rest(line.substr(line.rfind(')') + 2));
  std::vector<std::string> f;
  for (std::string s; rest >> s;) f.push_back(s);
  if (f.size() < 13) return std::nullopt;
  return (std::stod(f[11]) + std::stod(f[12])) / double(sysconf(_SC_CLK_TCK));
}

// The time a thread has run, in seconds, from its schedstat (nanoseconds).
std::optional<double> ReadRunTime(const std::string& path) {
  std::ifstream in(path);
  long long ns = 0;
  if (!(in >> ns)) return std::nullopt;
  return double(ns) / 1e9;
}

std::optional<Sample> ReadProc(pid_t pid) {
  std::string dir = "/proc/" + std::to_string(pid);
  auto all = ReadCpu(dir + "/stat");
  auto main = ReadRunTime(dir + "/task/" + std::to_string(pid) + "/schedstat");
  if (!all || !main) return std::nullopt;
  Sample s{NowNs(), *all, *main, 0, 0};
  std::string line;
  std::ifstream status(dir + "/status");
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) s.rssKiB = std::atol(line.c_str() + 6);
    if (line.rfind("VmHWM:", 0) == 0) s.peakKiB = std::atol(line.c_str() + 6);
  }
  return s;
}

void Start(Run& r, const std::string& shim) {
  r.stampFile = "/tmp/framerate-" + std::to_string(getpid()) + "-" + r.name + ".stamps";
  std::remove(r.stampFile.c_str());
  r.start = NowNs();
  r.pid = fork();
  if (r.pid == 0) {
    if (!r.wine.empty()) {
      execlp(r.wine.c_str(), r.wine.c_str(), r.path.c_str(), static_cast<char*>(nullptr));
      std::perror(("framerate-driver: cannot run " + r.wine).c_str());
      _exit(127);
    }
    setenv("LD_PRELOAD", shim.c_str(), 1);
    setenv("FRAMERATE_STAMPS", r.stampFile.c_str(), 1);
    execl(r.path.c_str(), r.path.c_str(), static_cast<char*>(nullptr));
    std::perror(("framerate-driver: cannot run " + r.path).c_str());
    _exit(127);
  }
  if (r.wine.empty()) r.program = r.pid;
}

// Wine starts the program as a process of its own: the one among the
// display's clients whose command line ends in the program's file name.
void FindWineProgram(Run& r, const DamageStamps& damage) {
  std::string name = r.path.substr(r.path.find_last_of("/\\") + 1);
  for (pid_t pid : damage.Owners()) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline");
    std::string cmd;
    std::getline(in, cmd, '\0');
    if (cmd.size() >= name.size() && cmd.compare(cmd.size() - name.size(), name.size(), name) == 0) r.program = pid;
  }
}

bool Reap(Run& r, bool block) {
  if (r.reaped) return true;
  pid_t got = wait4(r.pid, &r.status, block ? 0 : WNOHANG, &r.usage);
  if (got == r.pid) r.reaped = true;
  return r.reaped;
}

// The top-level window of that title; with owner, only one that process's
// client made.
Window FindWindow(xprobe::XProbe& x, const std::string& title, pid_t owner = -1) {
  return x.FindTopLevel(title, [&](Window w) { return owner < 0 || XClientPid(x.Dpy(), w) == owner; });
}

void RequestClose(xprobe::XProbe& x, Run& r, bool byOwner = false) {
  Window w = FindWindow(x, r.title, byOwner ? r.program : -1);
  if (w && x.SendCloseRequest(w)) return;
  std::fprintf(stderr, "framerate-driver: no window \"%s\" of %s to ask to close; killing it\n", r.title.c_str(),
               r.name.c_str());
  kill(r.pid, SIGKILL);
}

// Runs the programs together for the given time, sampling /proc every 50 ms,
// then closes them and collects their stamps and resource use. With damage,
// the X server's damage reports are stamped meanwhile (and the window to
// close is told by its owner).
void RunTogether(xprobe::XProbe& x, std::vector<Run*> runs, const std::string& shim, double seconds,
                 DamageStamps* damage = nullptr) {
  Display* d = x.Dpy();
  for (Run* r : runs) Start(*r, shim);
  int64_t end = runs.front()->start + int64_t(seconds * 1e9);
  while (NowNs() < end) {
    for (Run* r : runs) {
      if (r->program < 0 && damage) FindWineProgram(*r, *damage);
      if (r->moveToX >= 0)
        if (Window w = FindWindow(x, r->title, r->program)) {
          XMoveWindow(d, w, r->moveToX, 0);
          XFlush(d);
          r->moveToX = -1;
        }
      if (r->angles && !r->tracking && r->program > 0 && damage->StampsOf(r->program).size() >= 100) {
        r->angles->Start(DisplayString(d), damage->ViewOf(r->program));
        r->tracking = true;
      }
      if (!Reap(*r, false) && r->program > 0)
        if (auto s = ReadProc(r->program)) r->samples.push_back(*s);
    }
    if (!damage) {
      usleep(50000);
      continue;
    }
    for (int64_t next = NowNs() + 50'000'000; NowNs() < next;) damage->Poll(2);
  }
  for (Run* r : runs) {
    if (r->angles) r->angles->Stop();
    r->closeAt = NowNs();
    if (!Reap(*r, false)) RequestClose(x, *r, damage != nullptr);
  }
  int64_t limit = NowNs() + 10'000'000'000;
  for (Run* r : runs) {
    while (!Reap(*r, false) && NowNs() < limit) usleep(5000);
    if (!r->reaped) {
      std::fprintf(stderr, "framerate-driver: %s did not close within 10 s; killed\n", r->name.c_str());
      kill(r->pid, SIGKILL);
      Reap(*r, true);
    }
    std::ifstream in(r->stampFile);
    for (long long t; in >> t;) r->stamps.push_back(t);
    std::remove(r->stampFile.c_str());
  }
  if (damage) damage->Poll(0);
}

// Launches r alone until its first frame and closes it; the time from the
// launch to that frame in milliseconds.
std::optional<double> StartupMs(xprobe::XProbe& x, Run& r, const std::string& shim) {
  Start(r, shim);
  int64_t limit = r.start + 20'000'000'000;
  std::optional<double> first;
  while (!first && NowNs() < limit && !Reap(r, false)) {
    std::ifstream in(r.stampFile);
    if (long long t; in >> t) first = double(t - r.start) / 1e6;
    else usleep(2000);
  }
  if (!Reap(r, false)) {
    // The window may not be named yet when the first frame is drawn.
    int64_t closeBy = NowNs() + 10'000'000'000;
    while (!FindWindow(x, r.title) && NowNs() < closeBy) usleep(2000);
    RequestClose(x, r);
    while (!Reap(r, false) && NowNs() < closeBy) usleep(2000);
    if (!r.reaped) {
      kill(r.pid, SIGKILL);
      Reap(r, true);
    }
  }
  std::remove(r.stampFile.c_str());
  return first;
}

struct Figures {
  size_t frames = 0;
  double fps = 0, medianMs = 0, p99Ms = 0, startMs = 0;
  double cpuPerFrameMs = 0;        // whole run, from wait4
  double steadyCpuPerFrameMs = 0;  // after the first second, from /proc
  double mainCpuPerFrameMs = 0;    // the same, main thread only
  double peakMiB = 0;
  bool cleanExit = false;
};

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t rank = size_t(std::max(1.0, std::ceil(p / 100.0 * double(v.size()))));
  return v[std::min(rank, v.size()) - 1];
}

Figures Compute(const Run& r) {
  Figures f;
  f.frames = r.stamps.size();
  f.cleanExit = WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0;
  f.peakMiB = double(r.usage.ru_maxrss) / 1024.0;
  double cpu = double(r.usage.ru_utime.tv_sec + r.usage.ru_stime.tv_sec) +
               double(r.usage.ru_utime.tv_usec + r.usage.ru_stime.tv_usec) / 1e6;
  if (r.program != r.pid && !r.samples.empty()) {
    // Not our child: its use as last sampled, a moment before it closed.
    cpu = r.samples.back().cpuSec;
    f.peakMiB = double(r.samples.back().peakKiB) / 1024.0;
  }
  if (f.frames < 2) return f;
  std::vector<double> gaps;
  for (size_t i = 1; i < f.frames; ++i) gaps.push_back(double(r.stamps[i] - r.stamps[i - 1]) / 1e6);
  f.fps = double(f.frames - 1) / (double(r.stamps.back() - r.stamps.front()) / 1e9);
  f.medianMs = Percentile(gaps, 50);
  f.p99Ms = Percentile(gaps, 99);
  f.startMs = double(r.stamps.front() - r.start) / 1e6;
  f.cpuPerFrameMs = cpu * 1e3 / double(f.frames);
  // Steady state: from the first sample a second after the first frame to
  // the last sample, over the frames drawn between them.
  int64_t from = r.stamps.front() + 1'000'000'000;
  auto a = std::find_if(r.samples.begin(), r.samples.end(), [&](const Sample& s) { return s.t >= from; });
  if (a != r.samples.end() && r.samples.back().t > a->t) {
    const Sample& b = r.samples.back();
    auto count = std::count_if(r.stamps.begin(), r.stamps.end(), [&](int64_t t) { return t >= a->t && t < b.t; });
    if (count > 0) {
      f.steadyCpuPerFrameMs = (b.cpuSec - a->cpuSec) * 1e3 / double(count);
      f.mainCpuPerFrameMs = (b.mainCpuSec - a->mainCpuSec) * 1e3 / double(count);
    }
  }
  return f;
}

void PrintRow(const char* name, const Figures& f) {
  std::printf("%-10s %7zu %8.2f %9.3f %9.3f %10.1f %10.3f %10.3f %10.3f %9.2f  %s\n", name, f.frames, f.fps,
              f.medianMs, f.p99Ms, f.startMs, f.cpuPerFrameMs, f.steadyCpuPerFrameMs, f.mainCpuPerFrameMs, f.peakMiB,
              f.cleanExit ? "exit 0" : "NOT A CLEAN EXIT");
}

const char* Verdict(bool ok) { return ok ? "met" : "MISSED"; }

double Ratio(double a, double b) { return b > 0 ? a / b : 0.0; }

void PrintHeader() {
  std::printf("%-10s %7s %8s %9s %9s %10s %10s %10s %10s %9s\n", "program", "frames", "fps", "median ms", "p99 ms",
              "start ms", "cpu/frame", "steady cpu", "main thr.", "peak MiB");
  std::printf("%-10s %7s %8s %9s %9s %10s %10s %10s %10s %9s\n", "", "", "", "interval", "interval", "to frame 1",
              "ms", "ms/frame", "ms/frame", "RSS");
}

// The figures of two runs, printed as a table under the header.
std::pair<Figures, Figures> PrintTable(const Run& a, const Run& b) {
  Figures fa = Compute(a), fb = Compute(b);
  PrintHeader();
  PrintRow(a.name.c_str(), fa);
  PrintRow(b.name.c_str(), fb);
  return {fa, fb};
}

// The wineserver of this Wine prefix (WINEPREFIX), -1 when there is none.
pid_t FindWineserver() {
  const char* prefix = std::getenv("WINEPREFIX");
  if (!prefix) return -1;
  std::string want = std::string("WINEPREFIX=") + prefix;
  pid_t found = -1;
  DIR* proc = opendir("/proc");
  while (dirent* e = proc ? readdir(proc) : nullptr) {
    pid_t pid = std::atoi(e->d_name);
    if (pid <= 0 || found > 0) continue;
    std::string dir = std::string("/proc/") + e->d_name;
    std::ifstream comm(dir + "/comm");
    std::string name;
    if (!(comm >> name) || name.rfind("wineserver", 0) != 0) continue;
    std::ifstream env(dir + "/environ");
    for (std::string var; std::getline(env, var, '\0');)
      if (var == want) found = pid;
  }
  if (proc) closedir(proc);
  return found;
}

// cube-demo and its Windows build under Wine side by side, both counted
// from the X server.
int RunWine(xprobe::XProbe& x, const std::string& demo, const std::string& shim, const std::string& wine,
            const std::string& wineDemo, double seconds) {
  Display* d = x.Dpy();
  DamageStamps damage;
  std::string error;
  if (!damage.Start(d, error)) {
    std::fprintf(stderr, "framerate-driver: %s\n", error.c_str());
    return 1;
  }
  // Both forms open at the same place: a covered window draws nothing the
  // server would report. (Wine draws a view offscreen, so its is never covered.)
  auto pair = [&](Run& x11, Run& win) {
    win.wine = wine;
    x11.moveToX = 520;
  };
  Run x11("cube-demo", "Form1", demo), win("wine", "Form1", wineDemo);
  pair(x11, win);
  pid_t server = FindWineserver();
  std::optional<double> serverCpu = server > 0 ? ReadCpu("/proc/" + std::to_string(server) + "/stat") : std::nullopt;
  std::printf("cube-demo and cube-demo.exe under %s side by side for %.0f s on %s (frames: X damage reports)\n\n",
              wine.c_str(), seconds, DisplayString(d));
  RunTogether(x, {&x11, &win}, shim, seconds, &damage);
  // The frames until each was asked to close.
  auto until = [](std::vector<int64_t> v, int64_t end) {
    std::erase_if(v, [&](int64_t t) { return t >= end; });
    return v;
  };
  std::optional<double> serverCpuAfter =
      server > 0 ? ReadCpu("/proc/" + std::to_string(server) + "/stat") : std::nullopt;
  Run bySwaps = x11;
  bySwaps.stamps = until(x11.stamps, x11.closeAt);
  Figures fs = Compute(bySwaps);
  x11.stamps = until(damage.StampsOf(x11.program), x11.closeAt);
  if (win.program > 0) win.stamps = until(damage.StampsOf(win.program), win.closeAt);
  auto [fx, fw] = PrintTable(x11, win);
  std::printf("\ncube-demo: %zu damage reports for %zu swaps noted by the preloaded library (by its swaps: %.2f fps, "
              "median %.3f ms, p99 %.3f ms)\n",
              fx.frames, fs.frames, fs.fps, fs.medianMs, fs.p99Ms);
  std::printf("ratio wine / cube-demo: fps %.3f, p99 %.3f, cpu/frame %.3f (steady %.3f, main thread %.3f)\n",
              Ratio(fw.fps, fx.fps), Ratio(fw.p99Ms, fx.p99Ms), Ratio(fw.cpuPerFrameMs, fx.cpuPerFrameMs),
              Ratio(fw.steadyCpuPerFrameMs, fx.steadyCpuPerFrameMs), Ratio(fw.mainCpuPerFrameMs, fx.mainCpuPerFrameMs));
  if (serverCpu && serverCpuAfter && fw.frames > 0)
    std::printf("the wineserver besides: %.3f ms of CPU a frame of cube-demo.exe (its whole run, for all the prefix's "
                "processes)\n",
                (*serverCpuAfter - *serverCpu) * 1e3 / double(fw.frames));

  // The turning speed in a run of their own: reading the pictures holds up
  // the programs' frames now and then (p99 12 -> 16 ms in one try).
  AngleTrack x11Angles, winAngles;
  std::string dir = "/tmp/framerate-" + std::to_string(getpid()) + "-frames";
  mkdir(dir.c_str(), 0700);
  bool references = x11Angles.MakeReferences(demo, dir, error);
  rmdir(dir.c_str());
  if (!references) {
    std::fprintf(stderr, "framerate-driver: no reference frames, so no turning speed: %s\n", error.c_str());
  } else {
    winAngles.UseReferencesOf(x11Angles);
    // Wine's process outlives the one we started by a moment: the next run
    // must not take it for its own.
    for (int64_t by = NowNs() + 10'000'000'000; win.program > 0 && NowNs() < by;) {
      if (kill(win.program, 0) != 0) break;
      usleep(20000);
    }
    Run x11Turn("cube-demo", "Form1", demo), winTurn("wine", "Form1", wineDemo);
    pair(x11Turn, winTurn);
    x11Turn.angles = &x11Angles;
    winTurn.angles = &winAngles;
    std::printf("\nthe same again for %.0f s, a picture of each view every 100 ms:\n", std::min(seconds, 6.0));
    RunTogether(x, {&x11Turn, &winTurn}, shim, std::min(seconds, 6.0), &damage);
    for (auto [name, track] : {std::pair{"cube-demo", &x11Angles}, {"wine", &winAngles}}) {
      if (auto speed = track->DegreesPerSecond())
        std::printf("%s turns %.1f degrees a second (%zu pictures)\n", name, *speed, track->Pictures());
      else
        std::printf("%s: no turning speed (%zu pictures)\n", name, track->Pictures());
    }
  }
  std::printf("\ntargets for cube-demo.exe under Wine:\n");
  std::printf("  frames per second >= 99.5              %8.2f   %s\n", fw.fps, Verdict(fw.fps >= 99.5));
  std::printf("  99th-percentile interval < 11 ms       %8.3f   %s\n", fw.p99Ms, Verdict(fw.p99Ms < 11));
  if (win.program < 0) std::fprintf(stderr, "framerate-driver: found no process of %s\n", wineDemo.c_str());
  return fx.cleanExit && fw.cleanExit && fx.frames > 1 && fw.frames > 1 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string demo, raw, shim, wineDemo, wine = "wine";
  double seconds = 10, soak = 60;
  int startupRuns = 7;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string k = argv[i], v = argv[i + 1];
    if (k == "--demo") demo = v;
    else if (k == "--raw") raw = v;
    else if (k == "--shim") shim = v;
    else if (k == "--wine-demo") wineDemo = v;
    else if (k == "--wine") wine = v;
    else if (k == "--seconds") seconds = std::atof(v.c_str());
    else if (k == "--soak-seconds") soak = std::atof(v.c_str());
    else if (k == "--startup-runs") startupRuns = std::atoi(v.c_str());
    else {
      std::fprintf(stderr, "framerate-driver: unknown option %s\n", k.c_str());
      return 2;
    }
  }
  if (demo.empty() || shim.empty() || (raw.empty() && wineDemo.empty())) {
    std::fprintf(stderr, "usage: framerate-driver --demo PATH --raw PATH --shim PATH [--seconds N] [--soak-seconds N] "
                 "[--startup-runs N]\n"
                 "       framerate-driver --demo PATH --shim PATH --wine-demo PATH.exe [--wine WINE] [--seconds N]\n");
    return 2;
  }
  XSetErrorHandler(IgnoreXError);
  xprobe::XProbe x("");  // an empty name is $DISPLAY
  if (!x.Ok()) {
    std::fprintf(stderr, "framerate-driver: X11: cannot open display\n");
    return 1;
  }
  if (!wineDemo.empty()) return RunWine(x, demo, shim, wine, wineDemo, seconds);

  Run demoRun("cube-demo", "Form1", demo);
  Run rawRun("raw", "raw-cube", raw);
  std::printf("cube-demo and raw-cube side by side for %.0f s on %s\n\n", seconds, DisplayString(x.Dpy()));
  RunTogether(x, {&demoRun, &rawRun}, shim, seconds);
  auto [fd, fr] = PrintTable(demoRun, rawRun);
  std::printf("\nratio cube-demo / raw: fps %.3f, median %.3f, p99 %.3f, start-up %.3f, cpu/frame %.3f "
              "(steady %.3f, main thread %.3f), peak RSS %.3f (%+.2f MiB)\n",
              Ratio(fd.fps, fr.fps), Ratio(fd.medianMs, fr.medianMs), Ratio(fd.p99Ms, fr.p99Ms),
              Ratio(fd.startMs, fr.startMs), Ratio(fd.cpuPerFrameMs, fr.cpuPerFrameMs),
              Ratio(fd.steadyCpuPerFrameMs, fr.steadyCpuPerFrameMs), Ratio(fd.mainCpuPerFrameMs, fr.mainCpuPerFrameMs),
              Ratio(fd.peakMiB, fr.peakMiB),
              fd.peakMiB - fr.peakMiB);
  std::printf("\ntargets for cube-demo:\n");
  std::printf("  frames per second >= 99.5              %8.2f   %s\n", fd.fps, Verdict(fd.fps >= 99.5));
  std::printf("  99th-percentile interval < 11 ms       %8.3f   %s\n", fd.p99Ms, Verdict(fd.p99Ms < 11));
  std::printf("  CPU per frame <= 1.05 x raw            %8.3f   %s\n", Ratio(fd.cpuPerFrameMs, fr.cpuPerFrameMs),
              Verdict(Ratio(fd.cpuPerFrameMs, fr.cpuPerFrameMs) <= 1.05));
  std::printf("  start-up <= 1.05 x raw                 %8.3f   %s\n", Ratio(fd.startMs, fr.startMs),
              Verdict(Ratio(fd.startMs, fr.startMs) <= 1.05));
  std::printf("  peak memory <= raw + 2 MiB             %+8.2f   %s\n", fd.peakMiB - fr.peakMiB,
              Verdict(fd.peakMiB - fr.peakMiB <= 2));

  bool ok = fd.cleanExit && fr.cleanExit && fd.frames > 1 && fr.frames > 1;
  if (startupRuns > 0) {
    std::vector<double> demoStarts, rawStarts;
    for (int i = 0; i < startupRuns; ++i)
      for (auto [path, title, out] : {std::tuple{&demo, "Form1", &demoStarts}, {&raw, "raw-cube", &rawStarts}}) {
        Run r("startup", title, *path);
        if (auto t = StartupMs(x, r, shim)) out->push_back(*t);
        ok = ok && WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0;
      }
    double md = Percentile(demoStarts, 50), mr = Percentile(rawStarts, 50);
    std::printf("\nstart-up alone, median of %d launches each: cube-demo %.1f ms, raw %.1f ms, ratio %.3f   %s\n",
                startupRuns, md, mr, Ratio(md, mr), Verdict(Ratio(md, mr) <= 1.05));
  }
  if (soak > 0) {
    // The demo's long run, with raw-cube beside it as the reference for
    // what the driver itself does with memory over time.
    Run soakDemo("cube-demo", "Form1", demo);
    Run soakRaw("raw", "raw-cube", raw);
    std::printf("\n%.0f s run of cube-demo (raw-cube beside it for reference): resident memory, MiB\n", soak);
    RunTogether(x, {&soakDemo, &soakRaw}, shim, soak);
    std::printf("%-10s %8s %8s %8s %8s %8s %10s %10s\n", "program", "at 1 s", "at 10 s", "at end", "highest",
                "fps", "growth", "growth");
    std::printf("%-10s %8s %8s %8s %8s %8s %10s %10s\n", "", "", "", "", "after 1 s", "", "after 1 s",
                "after 10 s");
    double demoGrowth = 0;
    for (Run* r : {&soakDemo, &soakRaw}) {
      Figures f = Compute(*r);
      auto at = [&](double sec) {
        int64_t t = r->start + int64_t(sec * 1e9);
        auto it = std::find_if(r->samples.begin(), r->samples.end(), [&](const Sample& s) { return s.t >= t; });
        return it == r->samples.end() ? std::optional<Sample>() : std::optional<Sample>(*it);
      };
      std::optional<Sample> s1 = at(1), s10 = at(10);
      if (!s1 || !s10 || r->samples.empty()) {
        std::printf("%-10s no memory samples over the run\n", r->name.c_str());
        ok = false;
        continue;
      }
      long peak = 0;
      for (const Sample& s : r->samples)
        if (s.t >= s1->t) peak = std::max(peak, s.rssKiB);
      double end = double(r->samples.back().rssKiB) / 1024.0;
      double g1 = end - double(s1->rssKiB) / 1024.0, g10 = end - double(s10->rssKiB) / 1024.0;
      if (r == &soakDemo) demoGrowth = g1;
      std::printf("%-10s %8.2f %8.2f %8.2f %8.2f %8.2f %+10.3f %+10.3f  %s\n", r->name.c_str(),
                  double(s1->rssKiB) / 1024.0, double(s10->rssKiB) / 1024.0, end, double(peak) / 1024.0, f.fps, g1,
                  g10, f.cleanExit ? "exit 0" : "NOT A CLEAN EXIT");
      ok = ok && f.cleanExit;
    }
    std::printf("  cube-demo's growth after the first second < 1 MiB  %+8.3f   %s\n", demoGrowth,
                Verdict(demoGrowth < 1));
  }
  return ok ? 0 : 1;
}
