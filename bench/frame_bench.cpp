// Frame benchmark: one whole frame of a 290 x 290 view with the demo's
// settings (background clGreen, ambient clWhite, camera at (0, 20, 60) turned
// (15, 0, 0), near 0.1, far 100, angle 40, an empty OnPaint) drawn by
// TOGLView::RenderScene, against a plain function that issues the same GL
// calls, bind and swap in the same context; both in one run, then the ratio
// of their median (or only) real times per frame.
// Needs a display with GLX: run under scripts/with-display.
#include <GL/gl.h>
#include <GL/glu.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "components/ogl_camera.h"
#include "components/ogl_view.h"
#include "framework/windowing/forms.h"
#include "framework/core/fpu.h"
#include "bench/raw_demo_frame.h"

namespace {

constexpr int kSize = 290;

class EmptyPaint : public TObject {
 public:
  void Paint(TObject*) {}
};

TOGLView* g_view = nullptr;

// The demo's frame written out as plain GL calls: what RenderScene issues
// for the view above.
void RawFrame(platform::WindowId window, platform::ContextId rc) {
  platform::MakeCurrent(window, rc);
  RawDemoFrameStart(kSize);
  platform::SwapBuffers(window);
  platform::MakeCurrent(0, 0);
}

void BM_RenderScene(benchmark::State& state) {
  for (auto _ : state) g_view->RenderScene();
}
BENCHMARK(BM_RenderScene)->UseRealTime();

void BM_RawGLFrame(benchmark::State& state) {
  for (auto _ : state) RawFrame(g_view->Surface(), g_view->RC());
}
BENCHMARK(BM_RawGLFrame)->UseRealTime();

// Keeps the real time per iteration of each benchmark, the median when
// repetitions give one.
class TimesReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      const std::string& name = r.run_name.function_name;
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
        times[name] = r.GetAdjustedRealTime();
        medians[name] = true;
      } else if (r.run_type == Run::RT_Iteration && !medians[name]) {
        times[name] = r.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
  std::map<std::string, bool> medians;
};

}  // namespace

int main(int argc, char** argv) {
  // The two benchmarks run interleaved in random order by default: run one
  // after the other, the first pays the driver's warm-up and reads ~7 % slower.
  static char interleave[] = "--benchmark_enable_random_interleaving=true";
  std::vector<char*> args(argv, argv + argc);
  args.insert(args.begin() + 1, interleave);
  int count = int(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;

  TApplication app;
  Set8087CW(kDefault8087CW);
  try {
    app.Initialize();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "frame_bench: %s\n", e.what());
    return 1;
  }
  TForm* form = new TForm(&app);
  form->SetBounds(0, 0, 306, 306);
  EmptyPaint paint;
  g_view = new TOGLView(form);
  g_view->SetParent(form);
  g_view->SetBounds(8, 8, kSize, kSize);
  g_view->ColorAmbient()->SetColor(clWhite);
  g_view->SetBackgroundColor(clGreen);
  g_view->SetOnPaint(TNotifyEvent::Bind<&EmptyPaint::Paint>(&paint));
  TOGLCamera* camera = new TOGLCamera(form);
  camera->Position()->SetY(20);
  camera->Position()->SetZ(60);
  camera->Rotation()->SetX(15);
  camera->SetViewNear(0.1f);
  camera->SetViewFar(100);
  camera->SetViewAngle(40);
  g_view->SetCamera(camera);
  form->Show();
  app.ProcessMessages();
  if (!g_view->IsContextValid()) {
    std::fprintf(stderr, "frame_bench: the view has no GL context on %s\n", platform::DisplayName().c_str());
    return 1;
  }

  TimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto view = reporter.times.find("BM_RenderScene"), raw = reporter.times.find("BM_RawGLFrame");
  if (view != reporter.times.end() && raw != reporter.times.end() && raw->second > 0)
    std::printf("RenderScene / raw GL frame: %.3f\n", view->second / raw->second);
  benchmark::Shutdown();
  return 0;
}
