#include "tests/e2e/demo_fixture.h"

#include <stdexcept>

#include <X11/Xutil.h>

#include <bit>
#include <utility>

namespace {
// Requests on windows that went away (the demo closing) must not end the
// test process, as Xlib's default handler would.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// Scales one colour channel to 0..255 whatever its width: a 5-bit value of 16 gives 16 * 255 / 31
// = 131, a 10-bit 1023 gives 1023 >> 2 = 255. A zero mask returns early, since its shift count
// would be the full width of the type.
uint8_t Channel(unsigned long pixel, unsigned long mask) {
  if (!mask) return 0;
  unsigned long v = (pixel & mask) >> std::countr_zero(mask);
  int bits = std::popcount(mask);
  return uint8_t(bits >= 8 ? v >> (bits - 8) : v * 255 / ((1ul << bits) - 1));
}
}  // namespace

DemoUnderX::DemoUnderX(DemoSetup setup) : server_(std::move(setup.xvfbArgs)), title_(setup.program.title) {
  if (!server_.Running()) return;  // the server has said why
  XSetErrorHandler(IgnoreXError);
  probe_ = std::make_unique<xprobe::XProbe>(server_.Display());
  if (!probe_->Ok()) {
    ADD_FAILURE() << "X11: cannot open display " << server_.Display();
    return;
  }
  setup.prefix.push_back(setup.program.path);
  setup.prefix.insert(setup.prefix.end(), setup.program.args.begin(), setup.program.args.end());
  setup.env["DISPLAY"] = server_.Display();
  process_ = std::make_unique<ChildProcess>(setup.prefix, setup.env);
}

ChildProcess& DemoUnderX::Process() {
  if (!process_) throw std::runtime_error("the program under test was not started");
  return *process_;
}

DemoUnderX::~DemoUnderX() {
  // Left to member order, probe_ would be destroyed before process_. server_ goes after this body,
  // so it outlives both.
  process_.reset();  // kills the demo if it is still running
  probe_.reset();
}

bool DemoUnderX::WaitForWindows(int timeoutMs) {
  if (!probe_ || !probe_->Ok() || !process_) return false;
  xprobe::XProbe& x = *probe_;
  return xprobe::WaitFor([&] {
    // Ends the wait early when the program has died; the view_ test after the wait gives false if
    // no view was ever found.
    if (!process_->Running()) return true;  // the caller sees no window
    for (Window w : x.Children(DefaultRootWindow(x.Dpy()))) {
      if (x.Title(w) != title_ || !x.Viewable(w)) continue;
      std::vector<Window> children = x.Children(w);
      if (children.size() == 1 && x.Viewable(children[0])) {
        form_ = w;
        view_ = children[0];
        return true;
      }
    }
    return false;
  }, timeoutMs) && view_ != 0;
}

std::optional<Capture> DemoUnderX::CaptureWindow(Window window) {
  Display* display = XDisplay();
  XWindowAttributes a;
  if (!display || !XGetWindowAttributes(display, window, &a)) return std::nullopt;
  XImage* image = XGetImage(display, window, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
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
  return xprobe::WaitFor([&] {
    std::optional<Capture> c = CaptureWindow(view_);
    if (!c || c->width < 2 || c->height < 2) return false;
    int r = c->width - 1, b = c->height - 1;
    return c->At(0, 0) == kBackgroundGreen && c->At(r, 0) == kBackgroundGreen &&
           c->At(0, b) == kBackgroundGreen && c->At(r, b) == kBackgroundGreen;
  }, timeoutMs);
}

std::optional<Capture> DemoUnderX::WaitForChange(const Capture& before, int timeoutMs) {
  std::optional<Capture> after;
  xprobe::WaitFor([&] {
    after = CaptureWindow(view_);
    return after && after->pixels != before.pixels;
  }, timeoutMs);
  // After a timeout the last capture is still held here; dropping an unchanged one makes a
  // non-empty result mean a changed picture.
  if (after && after->pixels == before.pixels) after.reset();
  return after;
}

bool DemoUnderX::RequestClose() {
  if (!probe_ || !probe_->SendCloseRequest(form_)) return false;
  XSync(probe_->Dpy(), False);
  return true;
}
