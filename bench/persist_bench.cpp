// Reading and writing form streams.
//
// First the demo form's definition (1066 bytes), per operation and in MB/s:
// the binary reader building the form's three components, the writer, and
// the text conversions both ways (Google Benchmark).
//
// Then forms of 10 to 100 000 components (views, each with a camera of its
// own and a timer beside it, all with settings other than their defaults),
// each size in child processes of its own so that its peak memory is its
// own (--processes P of them, 3 unless told; each step's best is kept):
// building the form through the API, writing it, freeing it, reading it
// into a new form, freeing that, both text conversions, a raw walk over
// the stream's values (the floor any reader pays), and a raw allocation and
// freeing of as many bytes as the form took (what the memory system costs
// alone, as the working set outgrows the caches). Printed: the time of each
// step per size, the peak memory, and the growth of each step per tenfold,
// for the rounds after the first (the heap has held a form of that size;
// the median round) and for the first round alone (its memory comes fresh
// from the system).
//
// The forms are not top-level windows here, so no window or GL context is
// made and no display is needed: the figures are the stream work.
//
// --profile N runs each step once on a form of N components in this process
// (--rounds R: R times over; --no-text: without the text conversions) and
// prints each step's time and page faults. Each step is a function of its
// own (Profile<Step>, kept apart by noipa), for counts of instructions and
// cache misses that the load of a shared machine does not disturb:
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*ProfileFreeRead*'
//     persist_bench --profile 10000 --no-text
//
//   persist_bench [--scale-only | --no-scale] [--max N] [--processes P] [--profile N [--rounds R] [--no-text]]
//                 [benchmark options]
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "demo/headless_form.h"
#include "framework/streams/binary_reader.h"
#include "framework/streams/binary_writer.h"
#include "framework/streams/resources.h"
#include "framework/streams/text_form.h"

namespace {

std::span<const uint8_t> Definition() { return *FindResource("TFORM1"); }

// A new form, read from the definition, freed: what creating the form costs
// apart from its windows.
void BM_ReadDemoDefinition(benchmark::State& state) {
  auto data = Definition();
  for (auto _ : state) {
    THeadlessForm1 form;
    ReadComponentStream(data, &form);
    benchmark::DoNotOptimize(form.GL1);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}
BENCHMARK(BM_ReadDemoDefinition);

void BM_WriteDemoDefinition(benchmark::State& state) {
  THeadlessForm1 form;
  ReadComponentStream(Definition(), &form);
  size_t size = 0;
  for (auto _ : state) {
    std::vector<uint8_t> bytes = WriteComponentStream(&form);
    size = bytes.size();
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}
BENCHMARK(BM_WriteDemoDefinition);

void BM_DemoBinaryToText(benchmark::State& state) {
  auto data = Definition();
  for (auto _ : state) {
    std::string text = FormBinaryToText(data);
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}
BENCHMARK(BM_DemoBinaryToText);

void BM_DemoTextToBinary(benchmark::State& state) {
  std::string text = FormBinaryToText(Definition());
  for (auto _ : state) {
    std::vector<uint8_t> bytes = FormTextToBinary(text);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_DemoTextToBinary);

// ---- Forms of many components ---------------------------------------------------

// count components, in groups of a camera, a view that uses it and a timer.
void Populate(TForm1* form, int count) {
  for (int i = 0, made = 0; made < count; ++i) {
    std::string n = std::to_string(i);
    auto* camera = new TOGLCamera(form);
    camera->SetName("Camera" + n);
    camera->Position()->SetZ(10.0f + float(i % 7));
    camera->SetViewAngle(30.0f + float(i % 11));
    if (++made == count) break;
    auto* view = new TOGLView(form);
    view->SetName("View" + n);
    view->SetParent(form);
    view->SetBounds(i % 300, i % 200, 40 + i % 50, 30 + i % 40);
    view->SetBackgroundColor(TColor(0x102030 + i));
    view->Fog()->SetDensity(0.5f);
    view->SetLighting(i % 2 == 0);
    view->SetCamera(camera);
    view->SetOnPaint(TNotifyEvent::Bind<&TForm1::GL1Paint>(form));
    if (++made == count) break;
    auto* timer = new TTimer(form);
    timer->SetName("Timer" + n);
    timer->SetEnabled(false);
    timer->SetInterval(10 + i % 90);
    timer->SetOnTimer(TNotifyEvent::Bind<&TForm1::Timer1Timer>(form));
    ++made;
  }
}

// Every value of the stream stepped over, no component made.
size_t WalkStream(std::span<const uint8_t> data) {
  TStreamIn in(data);
  size_t records = 0;
  std::function<void()> record = [&] {
    ++records;
    in.ReadShortString("a class name");
    in.ReadShortString("a name");
    while (!in.ReadShortString("a property name").empty()) in.SkipPayload(in.ReadKind());
    while (in.PeekByte("a child") != 0) record();
    in.ReadByte("the end of the children");
  };
  in.ReadSignature();
  record();
  return records;
}

enum Step { kBuild, kWrite, kFreeBuilt, kRead, kFreeRead, kToText, kToBinary, kWalk, kRawAlloc, kRawFree, kSteps };
const char* const kStepNames[kSteps] = {"build (API)", "write", "free", "read", "free read",
                                         "to text", "to binary", "raw walk", "raw alloc", "raw free"};

struct Figures {
  double seconds[kSteps] = {};
  double first[kSteps] = {};  // the first round, on a heap that never held the form
  double peakMB = 0;  // by the end of the first round
  size_t bytes = 0;
};

double Seconds(const std::function<void()>& f) {
  auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One size, measured in this process. The first round is kept apart: its
// memory comes fresh from the system (a page fault for every page first
// touched), which later rounds and the repeated small sizes no longer pay.
// Then at least three rounds, repeated so that each step's rounds cover at
// least 50 ms; the median round is given, so that a burst of load on a
// shared machine moves no figure.
Figures MeasureSize(int count) {
  Figures f;
  std::vector<double> rounds[kSteps];
  double round[kSteps];
  int runs = -1;
  double total = 0;
  do {
    std::fill(std::begin(round), std::end(round), 0.0);
    size_t heapBefore = mallinfo2().uordblks;
    auto* built = new THeadlessForm1;
    round[kBuild] += Seconds([&] { Populate(built, count); });
    size_t heapUsed = mallinfo2().uordblks - heapBefore;
    std::vector<uint8_t> bytes;
    round[kWrite] += Seconds([&] { bytes = WriteComponentStream(built); });
    round[kFreeBuilt] += Seconds([&] { delete built; });
    auto* read = new THeadlessForm1;
    round[kRead] += Seconds([&] { ReadComponentStream(bytes, read); });
    if (read->ComponentCount() != count) std::abort();
    round[kFreeRead] += Seconds([&] { delete read; });
    std::string text;
    round[kToText] += Seconds([&] { text = FormBinaryToText(bytes); });
    std::vector<uint8_t> again;
    round[kToBinary] += Seconds([&] { again = FormTextToBinary(text); });
    if (again != bytes) std::abort();
    size_t records = 0;
    round[kWalk] += Seconds([&] { records = WalkStream(bytes); });
    benchmark::DoNotOptimize(records);
    // The memory system's share: as many bytes as the built form took, in
    // four blocks per component, written, then freed last first.
    std::vector<char*> blocks(size_t(count) * 4);
    size_t blockSize = std::max<size_t>(16, heapUsed / blocks.size());
    round[kRawAlloc] += Seconds([&] {
      for (char*& b : blocks) b = static_cast<char*>(std::memset(std::malloc(blockSize), 1, blockSize));
    });
    round[kRawFree] += Seconds([&] {
      for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) std::free(*it);
    });
    f.bytes = bytes.size();
    if (++runs == 0) {
      struct rusage usage {};
      getrusage(RUSAGE_SELF, &usage);
      f.peakMB = double(usage.ru_maxrss) / 1024.0;
      std::copy(std::begin(round), std::end(round), f.first);
      continue;
    }
    for (int s = 0; s < kSteps; ++s) rounds[s].push_back(round[s]), total += round[s];
  } while (runs < 3 || total < 0.05 * double(kSteps));
  for (int s = 0; s < kSteps; ++s) {
    std::nth_element(rounds[s].begin(), rounds[s].begin() + rounds[s].size() / 2, rounds[s].end());
    f.seconds[s] = rounds[s][rounds[s].size() / 2];
  }
  return f;
}

// Each size in a child process: its peak resident memory is its own.
bool MeasureInChild(int count, Figures& out) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    Figures f = MeasureSize(count);
    ssize_t n = write(fds[1], &f, sizeof f);
    _exit(n == ssize_t(sizeof f) ? 0 : 1);
  }
  close(fds[1]);
  ssize_t n = read(fds[0], &out, sizeof out);
  close(fds[0]);
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
  return n == ssize_t(sizeof out);
}

std::string Time(double s) {
  char buf[32];
  if (s < 1e-3) std::snprintf(buf, sizeof buf, "%.1f µs", s * 1e6);
  else if (s < 1) std::snprintf(buf, sizeof buf, "%.2f ms", s * 1e3);
  else std::snprintf(buf, sizeof buf, "%.2f s", s);
  return buf;
}

// A table of the time of each step per size, then the growth per tenfold.
void PrintTables(const std::vector<int>& sizes, const std::vector<Figures>& figures, double (Figures::*times)[kSteps],
                 const char* title) {
  std::printf("\n%s\n\n| components | stream bytes |", title);
  for (const char* name : kStepNames) std::printf(" %s |", name);
  std::printf(" peak memory |\n|---|---|");
  for (int i = 0; i < kSteps; ++i) std::printf("---|");
  std::printf("---|\n");
  for (size_t i = 0; i < sizes.size(); ++i) {
    std::printf("| %d | %zu |", sizes[i], figures[i].bytes);
    for (double s : figures[i].*times) std::printf(" %s |", Time(s).c_str());
    std::printf(" %.0f MB |\n", figures[i].peakMB);
  }
  std::printf("\nGrowth per tenfold (time at 10N / time at N; linear is 10):\n\n| from |");
  for (const char* name : kStepNames) std::printf(" %s |", name);
  std::printf("\n|---|");
  for (int i = 0; i < kSteps; ++i) std::printf("---|");
  std::printf("\n");
  for (size_t i = 1; i < sizes.size(); ++i) {
    std::printf("| %d to %d |", sizes[i - 1], sizes[i]);
    for (int s = 0; s < kSteps; ++s) std::printf(" %.1fx |", (figures[i].*times)[s] / (figures[i - 1].*times)[s]);
    std::printf("\n");
  }
}

int RunScale(int max, int processes) {
  std::vector<int> sizes;
  for (int n = 10; n <= max; n *= 10) sizes.push_back(n);
  // Each size in several processes, each step's best kept: on a shared
  // machine a process may run on a core another guest keeps busy, for
  // seconds on end, so the passes go over all sizes in turn.
  std::vector<Figures> figures(sizes.size());
  for (int p = 0; p < processes; ++p) {
    for (size_t i = 0; i < sizes.size(); ++i) {
      Figures f;
      if (!MeasureInChild(sizes[i], f)) {
        std::fprintf(stderr, "persist_bench: the run with %d components failed\n", sizes[i]);
        return 1;
      }
      Figures& best = figures[i];
      if (p == 0) {
        best = f;
        continue;
      }
      for (int s = 0; s < kSteps; ++s) {
        best.seconds[s] = std::min(best.seconds[s], f.seconds[s]);
        best.first[s] = std::min(best.first[s], f.first[s]);
      }
      best.peakMB = std::max(best.peakMB, f.peakMB);
    }
  }
  PrintTables(sizes, figures, &Figures::seconds,
              "Forms of many components (a third views, cameras, timers), time per step, after a first round:");
  PrintTables(sizes, figures, &Figures::first,
              "The first round alone, each step's memory fresh from the system (page faults):");
  return 0;
}

// ---- One size, each step once, for a profiler ------------------------------------

[[gnu::noipa]] void ProfileBuild(TForm1* form, int count) { Populate(form, count); }
[[gnu::noipa]] std::vector<uint8_t> ProfileWrite(TForm1* form) { return WriteComponentStream(form); }
[[gnu::noipa]] void ProfileFreeBuilt(TForm1* form) { delete form; }
[[gnu::noipa]] void ProfileRead(std::span<const uint8_t> bytes, TForm1* form) { ReadComponentStream(bytes, form); }
[[gnu::noipa]] void ProfileFreeRead(TForm1* form) { delete form; }
[[gnu::noipa]] std::string ProfileToText(std::span<const uint8_t> bytes) { return FormBinaryToText(bytes); }
[[gnu::noipa]] std::vector<uint8_t> ProfileToBinary(const std::string& text) { return FormTextToBinary(text); }

// Each step's time and the page faults it took (first touches of memory the
// process had not used yet); a later round reuses the heap of the one before.
struct StepMeter {
  const char* name;
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  long faults = MinorFaults();
  static long MinorFaults() {
    struct rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt;
  }
  ~StepMeter() {
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("  %-10s %10s %8ld page faults\n", name, Time(s).c_str(), MinorFaults() - faults);
  }
};

int RunProfile(int count, int rounds, bool text) {
  for (int round = 1; round <= rounds; ++round) {
    std::printf("persist_bench: %d components, round %d\n", count, round);
    auto* built = new THeadlessForm1;
    { StepMeter m{"build"}; ProfileBuild(built, count); }
    std::vector<uint8_t> bytes;
    { StepMeter m{"write"}; bytes = ProfileWrite(built); }
    { StepMeter m{"free"}; ProfileFreeBuilt(built); }
    auto* read = new THeadlessForm1;
    { StepMeter m{"read"}; ProfileRead(bytes, read); }
    if (read->ComponentCount() != count) return 1;
    { StepMeter m{"free read"}; ProfileFreeRead(read); }
    if (!text) continue;
    std::string asText;
    { StepMeter m{"to text"}; asText = ProfileToText(bytes); }
    std::vector<uint8_t> again;
    { StepMeter m{"to binary"}; again = ProfileToBinary(asText); }
    if (again != bytes) return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  bool micro = true, scale = true;
  int max = 100000, profile = 0, rounds = 1, processes = 3;
  bool profileText = true;
  std::vector<char*> rest{argv[0]};
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--scale-only") == 0) micro = false;
    else if (std::strcmp(argv[i], "--no-scale") == 0) scale = false;
    else if (std::strcmp(argv[i], "--max") == 0 && i + 1 < argc) max = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--profile") == 0 && i + 1 < argc) profile = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--no-text") == 0) profileText = false;
    else if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) rounds = std::max(1, std::atoi(argv[++i]));
    else if (std::strcmp(argv[i], "--processes") == 0 && i + 1 < argc) processes = std::max(1, std::atoi(argv[++i]));
    else rest.push_back(argv[i]);
  }
  if (profile > 0) return RunProfile(profile, rounds, profileText);
  int restCount = int(rest.size());
  if (micro) {
    benchmark::Initialize(&restCount, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
  }
  std::fflush(stdout);
  return scale ? RunScale(max, processes) : 0;
}
