// raw-cube: the demo's picture drawn by hand with Xlib and GLX, as the
// frame-rate harness's reference. Same window layout (a 416x367 top-level
// window "raw-cube" with a 290x290 GL child at 8,8), the same GL calls per
// frame as cube-demo's view (clear, camera, render settings, default lights
// and material, the light, the turned cube), and a 10 ms timer of its own on
// poll(): deadline += 10 ms, resynced when a whole interval late; a tick
// turns the cube one degree and marks the view dirty; the view is drawn when
// no event is waiting. The context stays bound for the whole run. Ends with
// exit code 0 on a WM_DELETE_WINDOW request.
//
// Needs: DISPLAY with GLX, libGL, libGLU.
#include <GL/gl.h>
#include <GL/glu.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <time.h>

#include "bench/raw_demo_frame.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>

namespace {

constexpr int kSize = 290;
constexpr int64_t kIntervalNs = 10'000'000;

int64_t NowNs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

}  // namespace

int main() {
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "raw-cube: X11: cannot open display\n");
    return 1;
  }
  int attrs[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8,
                 GLX_DEPTH_SIZE, 24, None};
  XVisualInfo* vi = glXChooseVisual(d, DefaultScreen(d), attrs);
  if (!vi) {
    std::fprintf(stderr, "raw-cube: GLX: no double-buffered RGB visual with depth\n");
    return 1;
  }
  Window root = DefaultRootWindow(d);
  XSetWindowAttributes wa{};
  wa.background_pixel = 0xF0F0F0;
  wa.event_mask = ExposureMask | StructureNotifyMask;
  Window form = XCreateWindow(d, root, 291, 170, 416, 367, 0, CopyFromParent, InputOutput, CopyFromParent,
                              CWBackPixel | CWEventMask, &wa);
  XStoreName(d, form, "raw-cube");
  Atom wmProtocols = XInternAtom(d, "WM_PROTOCOLS", False);
  Atom wmDelete = XInternAtom(d, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(d, form, &wmDelete, 1);

  XSetWindowAttributes va{};
  va.background_pixmap = None;
  va.border_pixel = 0;
  va.colormap = XCreateColormap(d, root, vi->visual, AllocNone);
  va.event_mask = ExposureMask;
  Window view = XCreateWindow(d, form, 8, 8, kSize, kSize, 0, vi->depth, InputOutput, vi->visual,
                              CWBackPixmap | CWBorderPixel | CWColormap | CWEventMask, &va);
  GLXContext rc = glXCreateContext(d, vi, nullptr, True);
  if (!rc || !glXMakeCurrent(d, view, rc)) {
    std::fprintf(stderr, "raw-cube: GLX: cannot create or bind a context\n");
    return 1;
  }
  XMapWindow(d, view);
  XMapWindow(d, form);

  int angle = 45;
  bool dirty = true, running = true;
  int64_t deadline = NowNs() + kIntervalNs;
  pollfd fd{ConnectionNumber(d), POLLIN, 0};
  while (running) {
    if (!dirty && XPending(d) == 0) {
      int64_t wait = deadline - NowNs();
      if (wait < 0) wait = 0;
      timespec ts{time_t(wait / 1'000'000'000), long(wait % 1'000'000'000)};
      while (ppoll(&fd, 1, &ts, nullptr) < 0 && errno == EINTR) {
      }
    }
    while (XPending(d) > 0) {
      XEvent ev;
      XNextEvent(d, &ev);
      if (ev.type == Expose && ev.xexpose.window == view) dirty = true;
      if (ev.type == ClientMessage && ev.xclient.message_type == wmProtocols &&
          Atom(ev.xclient.data.l[0]) == wmDelete)
        running = false;
    }
    int64_t now = NowNs();
    if (now >= deadline) {
      deadline += kIntervalNs;
      if (deadline <= now) deadline = now + kIntervalNs;
      if (++angle == 360) angle = 0;
      dirty = true;
    }
    if (running && dirty && XPending(d) == 0) {
      RawDemoFrame(kSize, angle);
      glXSwapBuffers(d, view);
      dirty = false;
    }
    XFlush(d);
  }

  glXMakeCurrent(d, None, nullptr);
  glXDestroyContext(d, rc);
  XDestroyWindow(d, form);
  XFreeColormap(d, va.colormap);
  XFree(vi);
  XCloseDisplay(d);
  return 0;
}
