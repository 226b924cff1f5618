// The modern scene pass's cost, no display needed, everything offscreen on
// EGL pbuffers, each frame finished:
//   BM_CoreDemoFrame   the demo's frame (its form's settings, camera and
//                      OnPaint: the cube through the shader prelude) on a
//                      core 3.3 TOGLOffscreenView
//   BM_RawCoreFrame    a raw EGL core 3.3 program drawing the same cube with
//                      the same shader math (bench/raw_core_frame.h)
//   BM_ModernPassFixed the modern pass alone: the demo's settings, no OnPaint
//   BM_LegacyPassFixed the legacy pass alone, the same way
// then the ratios of their median real and CPU times (the process's, the
// driver's rasterizer threads included). Run it interleaved:
//   modern_bench --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
// With --frames N core|raw|modern|legacy it draws N frames of one kind and
// exits, for counting instructions under callgrind (bench/modern_frame_count).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "bench/raw_core_frame.h"
#include "bench/raw_egl.h"
#include "bench/times_reporter.h"
#include "components/ogl_offscreen_view.h"
#include "demo/main_form.h"
#include "framework/core/fpu.h"
#include "framework/windowing/forms.h"

namespace {

constexpr int kSize = 290;
const EGLint kCore33[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3, EGL_CONTEXT_OPENGL_PROFILE_MASK,
                          EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};

// The views: the demo's scene on core, and the pass alone on core and legacy.
struct Views {
  std::unique_ptr<TOGLOffscreenView> core, modern, legacy;
  Views() {
    core = Make(true, true);
    modern = Make(true, false);
    legacy = Make(false, false);
  }
  static std::unique_ptr<TOGLOffscreenView> Make(bool coreContext, bool paint) {
    auto v = std::make_unique<TOGLOffscreenView>(nullptr);
    v->AssignScene(*Form1->GL1);
    if (!paint) v->SetOnPaint({});
    if (coreContext) {
      v->SetContextVersion(3, 3);
      v->SetContextProfile(cpCore);
    }
    v->SetSize(kSize, kSize);
    v->RenderScene();  // the surface, its context and the pass's objects before timing
    return v;
  }
};
Views* g_views = nullptr;

struct RawCore {
  RawEglTarget target{kSize, kSize, kCore33};
  std::unique_ptr<RawCoreCube> cube;
  RawCore() {
    target.Bind();
    cube = std::make_unique<RawCoreCube>();
    target.Unbind();
  }
  void Frame() {
    target.Bind();
    cube->Frame(kSize, kSize, 45);
    target.Finish();
    target.Unbind();
  }
};
RawCore* g_raw = nullptr;

void BM_CoreDemoFrame(benchmark::State& state) {
  for (auto _ : state) g_views->core->RenderScene();
}
BENCHMARK(BM_CoreDemoFrame)->MeasureProcessCPUTime()->UseRealTime();

void BM_RawCoreFrame(benchmark::State& state) {
  for (auto _ : state) g_raw->Frame();
}
BENCHMARK(BM_RawCoreFrame)->MeasureProcessCPUTime()->UseRealTime();

void BM_ModernPassFixed(benchmark::State& state) {
  for (auto _ : state) g_views->modern->RenderScene();
}
BENCHMARK(BM_ModernPassFixed)->MeasureProcessCPUTime()->UseRealTime();

void BM_LegacyPassFixed(benchmark::State& state) {
  for (auto _ : state) g_views->legacy->RenderScene();
}
BENCHMARK(BM_LegacyPassFixed)->MeasureProcessCPUTime()->UseRealTime();

// Pixels of the two 290 x 290 frames more than 3 levels apart: the raw
// program draws the view's picture, or the comparison means nothing.
int FramesApart() {
  TBitmapData view = g_views->core->CaptureFrame();
  std::vector<uint8_t> raw(size_t(kSize) * kSize * 4);
  g_raw->target.Bind();
  g_raw->cube->Frame(kSize, kSize, 45);
  glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  g_raw->target.Unbind();
  int apart = 0;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const uint8_t* a = view.Pixel(x, kSize - 1 - y);
      const uint8_t* b = raw.data() + (size_t(y) * kSize + size_t(x)) * 4;
      for (int c = 0; c < 3; ++c)
        if (std::abs(int(a[c]) - int(b[c])) > 3) {
          ++apart;
          break;
        }
    }
  return apart;
}

}  // namespace

int main(int argc, char** argv) {
  Set8087CW(kDefault8087CW);
  TApplication application;  // no display: the form is read for offscreen drawing
  application.CreateForm(Form1);
  Angle = 45;
  auto views = std::make_unique<Views>();
  auto raw = std::make_unique<RawCore>();
  g_views = views.get();
  g_raw = raw.get();
  if (argc == 4 && std::strcmp(argv[1], "--frames") == 0) {
    int n = std::atoi(argv[2]);
    std::string kind = argv[3];
    for (int i = 0; i < n; ++i) {
      if (kind == "core") g_views->core->RenderScene();
      else if (kind == "raw") g_raw->Frame();
      else if (kind == "modern") g_views->modern->RenderScene();
      else if (kind == "legacy") g_views->legacy->RenderScene();
      else return 2;
    }
    return 0;
  }
  std::printf("pixels of the view's core frame more than 3 levels from the raw program's: %d\n", FramesApart());
  benchmark::Initialize(&argc, argv);
  TimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto ratio = [&](const char* a, const char* b) {
    std::string sa = std::string(a) + "/process_time/real_time", sb = std::string(b) + "/process_time/real_time";
    if (reporter.times.count(sa) && reporter.times.count(sb))
      std::printf("%s / %s: real %.3f, CPU %.3f\n", a, b, reporter.times[sa] / reporter.times[sb],
                  reporter.cpu[sa] / reporter.cpu[sb]);
  };
  ratio("BM_CoreDemoFrame", "BM_RawCoreFrame");
  ratio("BM_ModernPassFixed", "BM_LegacyPassFixed");
  raw.reset();
  views.reset();
  benchmark::Shutdown();
  return 0;
}
