// The first pixel-format choice on a new connection, as a program's start
// makes it: platform::Open, the view's request matched, platform::Close;
// beside the raw Xlib + GLX program's (XOpenDisplay, one glXChooseVisual,
// XCloseDisplay). The GLX client library's set-up (loading the driver) is
// paid once, before the first round, by both. Needs a display: run under
// scripts/with-display, for example
//   scripts/with-display build/bin/pixel_format_bench --benchmark_repetitions=5
#include <benchmark/benchmark.h>

#include <GL/glx.h>

#include "platform/platform.h"

namespace {

platform::PixelFormatDescriptor ViewRequest() {
  platform::PixelFormatDescriptor d;
  d.flags = platform::pfDrawToWindow | platform::pfSupportOpenGL | platform::pfDoubleBuffer;
  d.colorBits = 24;
  d.depthBits = 32;
  return d;
}

void BM_OpenAndChooseTheViewsFormat(benchmark::State& state) {
  for (auto _ : state) {
    platform::Open();
    benchmark::DoNotOptimize(platform::ChoosePixelFormat(0, ViewRequest(), {}));
    platform::Close();
  }
}
BENCHMARK(BM_OpenAndChooseTheViewsFormat)->Unit(benchmark::kMillisecond);

void BM_RawOpenAndChooseVisual(benchmark::State& state) {
  int attributes[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8,
                      GLX_DEPTH_SIZE, 24, None};
  for (auto _ : state) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
      state.SkipWithError("cannot open the display");
      break;
    }
    XVisualInfo* vi = glXChooseVisual(display, DefaultScreen(display), attributes);
    benchmark::DoNotOptimize(vi);
    if (vi) XFree(vi);
    XCloseDisplay(display);
  }
}
BENCHMARK(BM_RawOpenAndChooseVisual)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The client library's set-up, once, for both.
  if (Display* display = XOpenDisplay(nullptr)) {
    int attributes[] = {GLX_RGBA, None};
    if (XVisualInfo* vi = glXChooseVisual(display, DefaultScreen(display), attributes)) XFree(vi);
    XCloseDisplay(display);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
