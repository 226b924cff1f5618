// raw-many-views: the reference for many-views, by hand with Xlib and GLX:
// one top-level window with N child windows of 128x128 in the same grid,
// each drawing the demo's frame (bench/raw_demo_frame.h), under one 10 ms
// timer on poll() that turns the cube and marks every window dirty; the
// dirty windows are drawn one after the other when no event is waiting.
// One context per window, or with --one-context one context bound to each
// window in turn. Prints the figures of many_views_common.h.
// Usage: raw-many-views --views N [--seconds S] [--one-context]
#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <cerrno>

#include "bench/many_views/many_views_common.h"
#include "bench/raw_demo_frame.h"

using namespace many_views;

int main(int argc, char** argv) {
  Args args = Parse(argc, argv, "--one-context");
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "raw-many-views: X11: cannot open display\n");
    return 1;
  }
  int attrs[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8,
                 GLX_DEPTH_SIZE, 24, None};
  XVisualInfo* vi = glXChooseVisual(d, DefaultScreen(d), attrs);
  if (!vi) {
    std::fprintf(stderr, "raw-many-views: GLX: no double-buffered RGB visual with depth\n");
    return 1;
  }
  Window root = DefaultRootWindow(d);
  XSetWindowAttributes wa{};
  wa.background_pixel = 0xF0F0F0;
  Window form = XCreateWindow(d, root, 0, 0, unsigned(GridWidth(args.views)), unsigned(GridHeight(args.views)), 0,
                              CopyFromParent, InputOutput, CopyFromParent, CWBackPixel, &wa);
  XSetWindowAttributes va{};
  va.background_pixmap = None;
  va.border_pixel = 0;
  va.colormap = XCreateColormap(d, root, vi->visual, AllocNone);
  va.event_mask = ExposureMask;
  std::vector<Window> windows;
  std::vector<GLXContext> contexts;
  for (int i = 0; i < args.views; ++i) {
    windows.push_back(XCreateWindow(d, form, ViewX(i, args.views), ViewY(i, args.views), kViewSize, kViewSize, 0,
                                    vi->depth, InputOutput, vi->visual,
                                    CWBackPixmap | CWBorderPixel | CWColormap | CWEventMask, &va));
    if (!args.flag || contexts.empty()) contexts.push_back(glXCreateContext(d, vi, nullptr, True));
    if (!contexts.back()) {
      std::fprintf(stderr, "raw-many-views: GLX: cannot create a context\n");
      return 1;
    }
  }
  XMapSubwindows(d, form);
  XMapWindow(d, form);

  Meter meter(args.views, args.seconds);
  std::vector<bool> dirty(windows.size(), true);
  int angle = 45;
  int64_t deadline = NowNs() + kTickNs;
  pollfd fd{ConnectionNumber(d), POLLIN, 0};
  for (bool running = true; running;) {
    bool anyDirty = std::find(dirty.begin(), dirty.end(), true) != dirty.end();
    if (!anyDirty && XPending(d) == 0) {
      int64_t wait = std::max<int64_t>(0, deadline - NowNs());
      timespec ts{time_t(wait / 1'000'000'000), long(wait % 1'000'000'000)};
      while (ppoll(&fd, 1, &ts, nullptr) < 0 && errno == EINTR) {
      }
    }
    while (XPending(d) > 0) {
      XEvent ev;
      XNextEvent(d, &ev);
      if (ev.type == Expose)
        for (size_t i = 0; i < windows.size(); ++i)
          if (windows[i] == ev.xexpose.window) dirty[i] = true;
    }
    int64_t now = NowNs();
    if (now >= deadline) {
      deadline += kTickNs;
      if (deadline <= now) deadline = now + kTickNs;
      running = meter.Tick();
      if (++angle == 360) angle = 0;
      dirty.assign(dirty.size(), true);
    }
    if (running && XPending(d) == 0)
      for (size_t i = 0; i < windows.size(); ++i) {
        if (!dirty[i]) continue;
        glXMakeCurrent(d, windows[i], contexts[args.flag ? 0 : i]);
        RawDemoFrame(kViewSize, angle);
        glXSwapBuffers(d, windows[i]);
        glXMakeCurrent(d, None, nullptr);
        dirty[i] = false;
        meter.Frame(int(i));
      }
    XFlush(d);
  }
  meter.Print(args.flag ? "raw-one-context" : "raw-context-per-window");
  for (GLXContext c : contexts) glXDestroyContext(d, c);
  XDestroyWindow(d, form);
  XFreeColormap(d, va.colormap);
  XFree(vi);
  XCloseDisplay(d);
  return 0;
}
