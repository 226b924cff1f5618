// Reading and writing form streams.
//
// First the demo form's definition (1066 bytes), per operation and in MB/s:
// the binary reader building the form's three components, the writer, and
// the text conversions both ways (Google Benchmark).
//
// Then forms of 10 to 100 000 components (views, each with a camera of its
// own and a timer beside it, all with settings other than their defaults),
// each size in a child process of its own so that its peak memory is its
// own: building the form through the API, writing it, freeing it, reading it
// into a new form, freeing that, both text conversions, a raw walk over
// the stream's values (the floor any reader pays), and a raw allocation and
// freeing of as many bytes as the form took (what the memory system costs
// alone, as the working set outgrows the caches). Printed: the time of each
// step per size, the peak memory, and the growth of each step per tenfold.
//
// The forms are not top-level windows here, so no window or GL context is
// made and no display is needed: the figures are the stream work.
//
//   persist_bench [--scale-only | --no-scale] [--max N] [benchmark options]
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <malloc.h>
#include <unistd.h>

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
  double peakMB = 0;
  size_t bytes = 0;
};

double Seconds(const std::function<void()>& f) {
  auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One size, measured in this process; small sizes are repeated so that each
// figure covers at least 50 ms, and the mean is given.
Figures MeasureSize(int count) {
  Figures f;
  int runs = 0;
  double total = 0;
  do {
    size_t heapBefore = mallinfo2().uordblks;
    auto* built = new THeadlessForm1;
    f.seconds[kBuild] += Seconds([&] { Populate(built, count); });
    size_t heapUsed = mallinfo2().uordblks - heapBefore;
    std::vector<uint8_t> bytes;
    f.seconds[kWrite] += Seconds([&] { bytes = WriteComponentStream(built); });
    f.seconds[kFreeBuilt] += Seconds([&] { delete built; });
    auto* read = new THeadlessForm1;
    f.seconds[kRead] += Seconds([&] { ReadComponentStream(bytes, read); });
    if (read->ComponentCount() != count) std::abort();
    f.seconds[kFreeRead] += Seconds([&] { delete read; });
    std::string text;
    f.seconds[kToText] += Seconds([&] { text = FormBinaryToText(bytes); });
    std::vector<uint8_t> again;
    f.seconds[kToBinary] += Seconds([&] { again = FormTextToBinary(text); });
    if (again != bytes) std::abort();
    size_t records = 0;
    f.seconds[kWalk] += Seconds([&] { records = WalkStream(bytes); });
    benchmark::DoNotOptimize(records);
    // The memory system's share: as many bytes as the built form took, in
    // four blocks per component, written, then freed last first.
    std::vector<char*> blocks(size_t(count) * 4);
    size_t blockSize = std::max<size_t>(16, heapUsed / blocks.size());
    f.seconds[kRawAlloc] += Seconds([&] {
      for (char*& b : blocks) b = static_cast<char*>(std::memset(std::malloc(blockSize), 1, blockSize));
    });
    f.seconds[kRawFree] += Seconds([&] {
      for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) std::free(*it);
    });
    f.bytes = bytes.size();
    ++runs;
    total = 0;
    for (double s : f.seconds) total += s;
  } while (total < 0.05 * double(kSteps));
  for (double& s : f.seconds) s /= runs;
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
  struct rusage usage {};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
  out.peakMB = double(usage.ru_maxrss) / 1024.0;
  return n == ssize_t(sizeof out);
}

std::string Time(double s) {
  char buf[32];
  if (s < 1e-3) std::snprintf(buf, sizeof buf, "%.1f µs", s * 1e6);
  else if (s < 1) std::snprintf(buf, sizeof buf, "%.2f ms", s * 1e3);
  else std::snprintf(buf, sizeof buf, "%.2f s", s);
  return buf;
}

int RunScale(int max) {
  std::vector<int> sizes;
  std::vector<Figures> figures;
  for (int n = 10; n <= max; n *= 10) {
    Figures f;
    if (!MeasureInChild(n, f)) {
      std::fprintf(stderr, "persist_bench: the run with %d components failed\n", n);
      return 1;
    }
    sizes.push_back(n);
    figures.push_back(f);
  }
  std::printf("\nForms of many components (a third views, cameras, timers), time per step:\n\n");
  std::printf("| components | stream bytes |");
  for (const char* name : kStepNames) std::printf(" %s |", name);
  std::printf(" peak memory |\n|---|---|");
  for (int i = 0; i < kSteps; ++i) std::printf("---|");
  std::printf("---|\n");
  for (size_t i = 0; i < sizes.size(); ++i) {
    std::printf("| %d | %zu |", sizes[i], figures[i].bytes);
    for (double s : figures[i].seconds) std::printf(" %s |", Time(s).c_str());
    std::printf(" %.0f MB |\n", figures[i].peakMB);
  }
  std::printf("\nGrowth per tenfold (time at 10N / time at N; linear is 10):\n\n| from |");
  for (const char* name : kStepNames) std::printf(" %s |", name);
  std::printf("\n|---|");
  for (int i = 0; i < kSteps; ++i) std::printf("---|");
  std::printf("\n");
  for (size_t i = 1; i < sizes.size(); ++i) {
    std::printf("| %d to %d |", sizes[i - 1], sizes[i]);
    for (int s = 0; s < kSteps; ++s) std::printf(" %.1fx |", figures[i].seconds[s] / figures[i - 1].seconds[s]);
    std::printf("\n");
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  bool micro = true, scale = true;
  int max = 100000;
  std::vector<char*> rest{argv[0]};
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--scale-only") == 0) micro = false;
    else if (std::strcmp(argv[i], "--no-scale") == 0) scale = false;
    else if (std::strcmp(argv[i], "--max") == 0 && i + 1 < argc) max = std::atoi(argv[++i]);
    else rest.push_back(argv[i]);
  }
  int restCount = int(rest.size());
  if (micro) {
    benchmark::Initialize(&restCount, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
  }
  std::fflush(stdout);
  return scale ? RunScale(max) : 0;
}
