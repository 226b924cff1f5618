// Offscreen frame benchmark: one frame of the demo's scene (its form's
// settings, camera and OnPaint, the cube at 45 degrees) drawn by
// TOGLOffscreenView::RenderScene, against a raw EGL program drawing the same
// GL calls into its own pbuffer, at 290 x 290 and at 1920 x 1080; both in one
// run, then the ratio of their median real times per frame. Each frame ends
// with the drawing finished (eglWaitClient). Needs no display.
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "bench/raw_demo_frame.h"
#include "bench/raw_egl.h"
#include "bench/times_reporter.h"
#include "components/ogl_offscreen_view.h"
#include "demo/main_form.h"
#include "framework/core/fpu.h"
#include "framework/windowing/forms.h"

namespace {

TOGLOffscreenView* g_view = nullptr;

void BM_OffscreenFrame(benchmark::State& state) {
  g_view->SetSize(int(state.range(0)), int(state.range(1)));
  g_view->RenderScene();  // the surface at this size, before timing
  for (auto _ : state) g_view->RenderScene();
}
BENCHMARK(BM_OffscreenFrame)->Args({290, 290})->Args({1920, 1080})->UseRealTime();

void BM_RawEglFrame(benchmark::State& state) {
  int w = int(state.range(0)), h = int(state.range(1));
  RawEglTarget target(w, h);
  for (auto _ : state) {
    target.Bind();
    RawDemoFrame(w, h, 45);
    target.Finish();
    target.Unbind();
  }
}
BENCHMARK(BM_RawEglFrame)->Args({290, 290})->Args({1920, 1080})->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  Set8087CW(kDefault8087CW);
  TApplication application;  // no display: the form is read for offscreen drawing
  application.CreateForm(Form1);
  Angle = 45;
  auto view = std::make_unique<TOGLOffscreenView>(nullptr);
  view->AssignScene(*Form1->GL1);
  g_view = view.get();
  benchmark::Initialize(&argc, argv);
  TimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const char* size : {"290/290", "1920/1080"}) {
    std::string suffix = std::string("/") + size + "/real_time";
    auto a = reporter.times.find("BM_OffscreenFrame" + suffix), b = reporter.times.find("BM_RawEglFrame" + suffix);
    if (a != reporter.times.end() && b != reporter.times.end())
      std::printf("%s: offscreen view / raw EGL frame: %.3f\n", size, a->second / b->second);
  }
  view.reset();
  benchmark::Shutdown();
  return 0;
}
