// WindowProbe on X11: an XProbe connection of its own to DISPLAY. The
// platform's ids are turned into X windows (tests/support/native_window.h);
// a context is found again by its XID (GLX_EXT_import_context), asked for
// with GLXIsDirect.
#include "tests/support/window_probe.h"

#include <cstdlib>

#include <GL/glx.h>

#include "tests/support/native_window.h"
#include "tests/support/x_probe.h"

namespace probe {

namespace {
Window X(platform::WindowId window) { return NativeWindow<Window>(window); }

// Our windows by their ids, any other by its X id, which no id equals (an
// id's generation is in its high 32 bits, above every XID).
std::vector<platform::WindowId> Ids(const std::vector<Window>& windows) {
  std::vector<platform::WindowId> out;
  for (Window w : windows)
    if (platform::WindowId id = WindowOfNative(w)) out.push_back(id);
    else out.push_back(platform::WindowId(w));
  return out;
}
}  // namespace

struct WindowProbe::Impl {
  // A std::string must not be built from a null pointer, hence the test for an unset DISPLAY. The
  // variable is read once, when the probe is constructed, so it must name the right server by
  // then.
  xprobe::XProbe x{std::getenv("DISPLAY") ? std::getenv("DISPLAY") : ""};
};

bool UnderWine() { return false; }

WindowProbe::WindowProbe() : impl_(std::make_unique<Impl>()) {}
WindowProbe::~WindowProbe() = default;

bool WindowProbe::Ok() const { return impl_->x.Ok(); }

bool WindowProbe::Exists(platform::WindowId window) { return impl_->x.WindowExists(X(window)); }

bool WindowProbe::Visible(platform::WindowId window) { return impl_->x.Viewable(X(window)); }

std::optional<Bounds> WindowProbe::BoundsOf(platform::WindowId window) {
  auto a = impl_->x.Attributes(X(window));
  if (!a) return std::nullopt;
  return Bounds{a->x, a->y, a->width, a->height};
}

std::vector<platform::WindowId> WindowProbe::Children(platform::WindowId window) {
  return Ids(impl_->x.Children(X(window)));
}

std::vector<platform::WindowId> WindowProbe::TopLevels() { return Ids(impl_->x.Children(DefaultRootWindow(impl_->x.Dpy()))); }

std::string WindowProbe::Title(platform::WindowId window) { return impl_->x.Title(X(window)); }

std::optional<Rgb> WindowProbe::ScreenPixel(platform::WindowId window, int x, int y) {
  return impl_->x.PixelAt(X(window), x, y);
}

// The image's pixels through its channel masks (a TrueColor or DirectColor
// window).
std::vector<Rgb> WindowProbe::ScreenImage(platform::WindowId window, int width, int height) {
  std::vector<Rgb> out;
  if (!impl_->x.Viewable(X(window))) return out;
  XImage* image = XGetImage(impl_->x.Dpy(), X(window), 0, 0, unsigned(width), unsigned(height), AllPlanes,
                            ZPixmap);
  if (!image) return out;
  auto channel = [](unsigned long pixel, unsigned long mask) {
    int shift = 0;
    while (mask && !(mask & 1)) {
      mask >>= 1;
      ++shift;
    }
    return uint8_t(((pixel >> shift) & mask) * 255 / (mask ? mask : 1));
  };
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      unsigned long p = XGetPixel(image, x, y);
      out.push_back({channel(p, image->red_mask), channel(p, image->green_mask), channel(p, image->blue_mask)});
    }
  XDestroyImage(image);
  return out;
}

std::optional<Rgb> WindowProbe::WaitForScreenPixel(platform::WindowId window, int x, int y, Rgb want,
                                                   int timeoutMs) {
  return impl_->x.WaitForPixel(X(window), x, y, want, timeoutMs);
}

void WindowProbe::SetBoundsFromOutside(platform::WindowId window, const Bounds& b) {
  XMoveResizeWindow(impl_->x.Dpy(), X(window), b.x, b.y, unsigned(b.width), unsigned(b.height));
  XSync(impl_->x.Dpy(), False);
}

// The platform hands out ids, not GLXContexts: the context is bound for a
// moment to read which GLXContext it is, and what was bound before comes back.
ContextMark WindowProbe::Mark(platform::ContextId rc, platform::WindowId window) {
  using Fn = GLXContextID (*)(const GLXContext);
  static Fn fn = reinterpret_cast<Fn>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXGetContextIDEXT")));
  if (!fn || !rc) return {};
  Display* display = glXGetCurrentDisplay();
  GLXDrawable drawable = glXGetCurrentDrawable();
  GLXContext previous = glXGetCurrentContext();
  uint64_t id = 0;
  if (platform::MakeCurrent(window, rc)) id = uint64_t(fn(glXGetCurrentContext()));
  if (previous) glXMakeCurrent(display, drawable, previous);
  else platform::MakeCurrent(0, 0);
  return ContextMark{id, 0};
}

bool WindowProbe::ContextExists(const ContextMark& mark) {
  return mark.id && impl_->x.GlxContextExists(XID(mark.id));
}

}  // namespace probe
