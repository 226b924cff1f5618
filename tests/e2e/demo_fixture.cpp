#include "tests/e2e/demo_fixture.h"

#include <X11/Xutil.h>
#include <time.h>
#include <unistd.h>

#include <bit>

namespace {
// Requests on windows that went away (the demo closing) must not end the
// test process, as Xlib's default handler would.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

long NowMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return long(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

template <class F>
bool WaitFor(int timeoutMs, F done) {
  for (long end = NowMs() + timeoutMs;;) {
    if (done()) return true;
    if (NowMs() >= end) return false;
    usleep(20000);
  }
}

uint8_t Channel(unsigned long pixel, unsigned long mask) {
  if (!mask) return 0;
  unsigned long v = (pixel & mask) >> std::countr_zero(mask);
  int bits = std::popcount(mask);
  return uint8_t(bits >= 8 ? v >> (bits - 8) : v * 255 / ((1ul << bits) - 1));
}

bool Viewable(Display* display, Window window) {
  XWindowAttributes a;
  return XGetWindowAttributes(display, window, &a) && a.map_state == IsViewable;
}
}  // namespace

std::string WindowTitle(Display* display, Window window) {
  char* name = nullptr;
  if (!XFetchName(display, window, &name) || !name) return {};
  std::string title = name;
  XFree(name);
  return title;
}

std::vector<Window> ChildWindows(Display* display, Window window) {
  Window root, parent, *children = nullptr;
  unsigned count = 0;
  std::vector<Window> out;
  if (XQueryTree(display, window, &root, &parent, &children, &count)) {
    out.assign(children, children + count);
    if (children) XFree(children);
  }
  return out;
}

DemoUnderX::DemoUnderX(std::vector<std::string> prefix,
                       std::map<std::string, std::optional<std::string>> env) {
  if (!server_.Running()) return;
  XSetErrorHandler(IgnoreXError);
  display_ = XOpenDisplay(server_.Display().c_str());
  if (!display_) {
    ADD_FAILURE() << "X11: cannot open display " << server_.Display();
    return;
  }
  prefix.push_back(CUBE_DEMO_PATH);
  env["DISPLAY"] = server_.Display();
  process_ = std::make_unique<ChildProcess>(prefix, env);
}

DemoUnderX::~DemoUnderX() {
  process_.reset();  // kills the demo if it is still running
  if (display_) XCloseDisplay(display_);
}

bool DemoUnderX::WaitForWindows(int timeoutMs) {
  if (!display_ || !process_) return false;
  return WaitFor(timeoutMs, [&] {
    if (!process_->Running()) return true;  // the caller sees no window
    for (Window w : ChildWindows(display_, DefaultRootWindow(display_))) {
      if (WindowTitle(display_, w) != "Form1" || !Viewable(display_, w)) continue;
      std::vector<Window> children = ChildWindows(display_, w);
      if (children.size() == 1 && Viewable(display_, children[0])) {
        form_ = w;
        view_ = children[0];
        return true;
      }
    }
    return false;
  }) && view_ != 0;
}

std::optional<Capture> DemoUnderX::CaptureWindow(Window window) {
  XWindowAttributes a;
  if (!display_ || !XGetWindowAttributes(display_, window, &a)) return std::nullopt;
  XImage* image = XGetImage(display_, window, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
  if (!image) return std::nullopt;
  Capture c;
  c.width = a.width;
  c.height = a.height;
  c.pixels.reserve(size_t(a.width) * size_t(a.height));
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      unsigned long p = XGetPixel(image, x, y);
      c.pixels.push_back({Channel(p, image->red_mask), Channel(p, image->green_mask),
                          Channel(p, image->blue_mask)});
    }
  XDestroyImage(image);
  return c;
}

bool DemoUnderX::WaitForFrame(int timeoutMs) {
  return WaitFor(timeoutMs, [&] {
    std::optional<Capture> c = CaptureWindow(view_);
    if (!c || c->width < 2 || c->height < 2) return false;
    int r = c->width - 1, b = c->height - 1;
    return c->At(0, 0) == kBackgroundGreen && c->At(r, 0) == kBackgroundGreen &&
           c->At(0, b) == kBackgroundGreen && c->At(r, b) == kBackgroundGreen;
  });
}

std::optional<Capture> DemoUnderX::WaitForChange(const Capture& before, int timeoutMs) {
  std::optional<Capture> after;
  WaitFor(timeoutMs, [&] {
    after = CaptureWindow(view_);
    return after && after->pixels != before.pixels;
  });
  if (after && after->pixels == before.pixels) after.reset();
  return after;
}

void DemoUnderX::RequestClose() {
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = form_;
  ev.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = long(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  ev.xclient.data.l[1] = CurrentTime;
  XSendEvent(display_, form_, False, NoEventMask, &ev);
  XSync(display_, False);
}
