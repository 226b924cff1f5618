// The first surface choice on a new connection, as a program's start makes
// it: platform::Open, a window made for the view's surface request (not
// shown), platform::Close; beside the raw Xlib + GLX program's
// (XOpenDisplay, one glXChooseVisual, a window of that visual,
// XCloseDisplay). The GLX client library's set-up (loading the driver) is
// paid once, before the first round, by both. Needs a display: run under
// scripts/with-display, for example
//   scripts/with-display build/bin/pixel_format_bench --benchmark_repetitions=5
#include <benchmark/benchmark.h>

#include <GL/glx.h>

#include "platform/platform.h"

namespace {

void BM_OpenAndChooseTheViewsFormat(benchmark::State& state) {
  platform::WindowRequest window;
  window.width = window.height = 290;
  for (auto _ : state) {
    platform::Open();
    benchmark::DoNotOptimize(platform::CreateWindow(window, platform::SurfaceRequest{}));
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
    if (vi) {
      Window root = RootWindow(display, vi->screen);
      XSetWindowAttributes attrs{};
      attrs.colormap = XCreateColormap(display, root, vi->visual, AllocNone);
      attrs.border_pixel = 0;
      benchmark::DoNotOptimize(XCreateWindow(display, root, 0, 0, 290, 290, 0, vi->depth, InputOutput, vi->visual,
                                             CWColormap | CWBorderPixel, &attrs));
      XFree(vi);
    }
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
