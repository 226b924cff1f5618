// XProbe: a test's own Xlib connection to a display, for looking at the
// server from outside the code under test: find a top-level window by title,
// read a window's pixel as the screen shows it, send pointer events and a
// window manager's close request, ask whether a window, colormap or GLX
// context still exists, read a colormap back.
//
// Needs: libX11 and the GLX protocol header. X errors caused by the probe's
// own requests are caught and reported as results; errors of any other
// connection in the process go on to the handler that was installed before.
// Safe to include anywhere: the Xlib macros that clash with C++ names are
// replaced by typed names at the end.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/window_probe.h"

#include <X11/Xlib.h>
#include <X11/Xlibint.h>
#include <X11/Xutil.h>
#include <GL/glxproto.h>
// Xlibint.h's helper macros would break C++ code that follows.
#undef min
#undef max
#undef Data

namespace xprobe {

using probe::Rgb;
using probe::WaitFor;

class XProbe {
 public:
  explicit XProbe(const std::string& display) : display_(XOpenDisplay(display.c_str())) {}
  ~XProbe() {
    if (display_) XCloseDisplay(display_);
  }
  XProbe(const XProbe&) = delete;
  XProbe& operator=(const XProbe&) = delete;

  bool Ok() const { return display_ != nullptr; }
  // Closes the connection; call it before the server goes away, since Xlib
  // ends the process when a connection breaks.
  void Disconnect() {
    if (display_) XCloseDisplay(display_);
    display_ = nullptr;
  }
  Display* Dpy() const { return display_; }

  // The first top-level window (a child of the root) with this title, and
  // when also is given, for which it holds; or 0.
  Window FindTopLevel(const std::string& title, const std::function<bool(Window)>& also = {}) {
    for (Window w : Children(DefaultRootWindow(display_)))
      if (Title(w) == title && (!also || also(w))) return w;
    return 0;
  }

  // The window's title (WM_NAME), empty when it has none or is gone.
  std::string Title(Window window) {
    char* name = nullptr;
    Trap trap(display_);
    std::string title;
    if (XFetchName(display_, window, &name) && name) {
      title = name;
      XFree(name);
    }
    return trap.Error() ? std::string() : title;
  }

  // Waits up to timeoutMs for a top-level window with this title.
  Window WaitForTopLevel(const std::string& title, int timeoutMs) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    do {
      if (Window w = FindTopLevel(title)) return w;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < until);
    return 0;
  }

  // Waits up to timeoutMs for a shown (viewable) top-level window with this
  // title: a program may make a hidden one of the same title for a moment.
  Window WaitForShown(const std::string& title, int timeoutMs) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    do {
      if (Window w = FindTopLevel(title, [&](Window w) { return Viewable(w); })) return w;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < until);
    return 0;
  }

  std::vector<Window> Children(Window window) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    std::vector<Window> out;
    Trap trap(display_);
    if (XQueryTree(display_, window, &root, &parent, &children, &count)) {
      out.assign(children, children + count);
      if (children) XFree(children);
    }
    return trap.Error() ? std::vector<Window>{} : out;
  }

  // The window's attributes, or nullopt when it does not exist.
  std::optional<XWindowAttributes> Attributes(Window window) {
    XWindowAttributes a;
    Trap trap(display_);
    Status ok = XGetWindowAttributes(display_, window, &a);
    if (trap.Error() || !ok) return std::nullopt;
    return a;
  }

  bool WindowExists(Window window) { return Attributes(window).has_value(); }

  bool Viewable(Window window) {
    auto a = Attributes(window);
    return a && a->map_state == IsViewable;
  }

  // The colour the screen shows at (x, y) of a viewable window, looked up in
  // the window's colormap; nullopt when the window cannot be read.
  std::optional<Rgb> PixelAt(Window window, int x, int y) {
    Trap trap(display_);
    XWindowAttributes a;
    if (!XGetWindowAttributes(display_, window, &a) || a.map_state != IsViewable) return std::nullopt;
    XImage* image = XGetImage(display_, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return std::nullopt;
    XColor c{};
    c.pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    XQueryColors(display_, a.colormap, &c, 1);
    if (trap.Error()) return std::nullopt;
    return Rgb{uint8_t(c.red >> 8), uint8_t(c.green >> 8), uint8_t(c.blue >> 8)};
  }

  // Polls the pixel until it equals want or timeoutMs pass; returns the last
  // value read. The code under test draws through its own connection, so a
  // frame it has flushed reaches the screen a moment later.
  std::optional<Rgb> WaitForPixel(Window window, int x, int y, Rgb want, int timeoutMs) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::optional<Rgb> got;
    do {
      got = PixelAt(window, x, y);
      if (got == want) return got;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (std::chrono::steady_clock::now() < until);
    return got;
  }

  // Sends a pointer motion at (x, y) of window, with the given button and
  // modifier state, to the client that created the window. Events from one
  // connection arrive in order, so a motion sent last can mark the end of
  // what was sent before it.
  bool SendMotion(Window window, int x, int y, unsigned state = 0) {
    XEvent ev{};
    Pointer(ev.xmotion, MotionNotify, window, x, y, state);
    ev.xmotion.is_hint = NotifyNormal;
    return XSendEvent(display_, window, False, NoEventMask, &ev);
  }

  // Sends a press or release of an X button (Button1...) at (x, y) of window,
  // with the state before it, to the client that created the window.
  bool SendButton(Window window, bool press, unsigned button, int x, int y, unsigned state = 0) {
    XEvent ev{};
    Pointer(ev.xbutton, press ? ButtonPress : ButtonRelease, window, x, y, state);
    ev.xbutton.button = button;
    return XSendEvent(display_, window, False, NoEventMask, &ev);
  }

  // Sends the close request a window manager sends (WM_DELETE_WINDOW) to
  // the client that created the window.
  bool SendCloseRequest(Window window) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = window;
    ev.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = long(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    Trap trap(display_);
    Status ok = XSendEvent(display_, window, False, NoEventMask, &ev);
    return ok && !trap.Error();
  }

  // The colormap's first count entries (8 bits a channel), or nullopt when
  // the server does not know the colormap (it was freed).
  std::optional<std::vector<Rgb>> QueryColors(Colormap colormap, int count) {
    std::vector<XColor> colors(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) colors[size_t(i)].pixel = (unsigned long)i;
    Trap trap(display_);
    XQueryColors(display_, colormap, colors.data(), count);
    if (trap.Error()) return std::nullopt;
    std::vector<Rgb> out;
    for (const XColor& c : colors) out.push_back({uint8_t(c.red >> 8), uint8_t(c.green >> 8), uint8_t(c.blue >> 8)});
    return out;
  }

  // Whether the server holds a GLX context with this XID (asked with the
  // GLXIsDirect request, which fails with GLXBadContext for an unknown one).
  bool GlxContextExists(XID context) {
    int major = 0, firstEvent = 0, firstError = 0;
    if (!XQueryExtension(display_, "GLX", &major, &firstEvent, &firstError)) return false;
    Trap trap(display_);
    Display* dpy = display_;  // the name the request macros use
    LockDisplay(dpy);
    xGLXIsDirectReq* req;
    GetReq(GLXIsDirect, req);
    req->reqType = uint8_t(major);
    req->glxCode = X_GLXIsDirect;
    req->context = uint32_t(context);
    xGLXIsDirectReply reply;
    Status ok = _XReply(dpy, reinterpret_cast<xReply*>(&reply), 0, False);
    UnlockDisplay(dpy);
    SyncHandle();
    return ok && !trap.Error();
  }

 private:
  // Fills what pointer events (XMotionEvent, XButtonEvent) have in common.
  template <typename PointerEvent>
  void Pointer(PointerEvent& e, int type, Window window, int x, int y, unsigned state) {
    e.type = type;
    e.display = display_;
    e.window = window;
    e.root = DefaultRootWindow(display_);
    e.time = CurrentTime;
    e.x = x;
    e.y = y;
    e.state = state;
    e.same_screen = True;
  }

  // Catches the X errors of this connection between construction and Error().
  class Trap {
   public:
    explicit Trap(Display* display) : display_(display) {
      XSync(display_, False);
      owner_ = display_;
      error_ = 0;
      previous_ = XSetErrorHandler(&Trap::Handler);
    }
    ~Trap() {
      XSync(display_, False);
      XSetErrorHandler(previous_);
      owner_ = nullptr;
    }
    int Error() {
      XSync(display_, False);
      return error_;
    }

   private:
    static int Handler(Display* display, XErrorEvent* event) {
      if (display == owner_) {
        if (!error_) error_ = event->error_code;
        return 0;
      }
      return previous_ ? previous_(display, event) : 0;
    }
    Display* display_;
    static inline Display* owner_ = nullptr;
    static inline int error_ = 0;
    static inline XErrorHandler previous_ = nullptr;
  };

  Display* display_;
};

}  // namespace xprobe

// Xlib defines these as macros, which break C++ names that share them
// (gtest's None, the property tables' Bool, TControl::KeyPress, the stream
// value tags True and False). Here they become typed names with Xlib's
// values, so this header may be included anywhere and code after it still
// calls Xlib as usual.
#undef None
#undef Bool
#undef True
#undef False
#undef KeyPress
inline constexpr XID None = 0L;
using Bool = int;
inline constexpr Bool True = 1;
inline constexpr Bool False = 0;
inline constexpr int KeyPress = 2;
