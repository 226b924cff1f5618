// WindowProbe: a test's look at the window system from outside the code
// under test, the same calls on both backends: whether a window exists and
// is shown, its bounds and children, its title, a pixel as the screen shows
// it, a resize as a user or window manager would make it, and whether a
// rendering context still exists. The X11 body (window_probe_x11.cpp) asks
// the server through a connection of its own; the Win32 body
// (window_probe_win32.cpp) asks the system (GetWindowRect, IsWindow,
// GetWindowTextW, GetPixel, wglMakeCurrent on a window of its own).
// Includes no window-system header, so it goes anywhere among a test's
// includes.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"

namespace probe {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Rgb& c) {
  return os << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ")";
}

// A window's place in its parent's client area (a top-level's: on the
// screen) and its client size.
struct Bounds {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Bounds&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Bounds& b) {
  return os << b.x << "," << b.y << " " << b.width << "x" << b.height;
}

// Polls done() every 10 ms until it holds or timeoutMs pass. What the code
// under test sent reaches the window system a moment later than the
// probe's own requests, so changes seen from outside are waited for.
inline bool WaitFor(const std::function<bool()>& done, int timeoutMs = 5000) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// Whether the process runs under Wine (always false on X11).
bool UnderWine();

// Why a view's pixels cannot be read from the screen under Wine.
inline constexpr const char* kWineHidesGLPixels =
    "under Wine a GL child window draws into a hidden offscreen X window whose copy never "
    "shows on the screen, so the screen cannot be read";

// A rendering context as the probe can find it again after the code under
// test let go of its handle.
struct ContextMark {
  uint64_t id = 0;      // X11: the GLX context's XID; Win32: the HGLRC
  int pixelFormat = 0;  // Win32: the format of the DC it was made for
};

class WindowProbe {
 public:
  // Looks at the display named by DISPLAY (X11) or the desktop (Win32).
  WindowProbe();
  ~WindowProbe();
  WindowProbe(const WindowProbe&) = delete;
  WindowProbe& operator=(const WindowProbe&) = delete;

  bool Ok() const;
  bool Exists(platform::WindowId window);
  // Mapped and on screen with all its ancestors.
  bool Visible(platform::WindowId window);
  std::optional<Bounds> BoundsOf(platform::WindowId window);
  // The window's own children, in no fixed order.
  std::vector<platform::WindowId> Children(platform::WindowId window);
  // The top-level windows, in no fixed order.
  std::vector<platform::WindowId> TopLevels();
  std::string Title(platform::WindowId window);
  // The colour the screen shows at (x, y) of a shown window.
  std::optional<Rgb> ScreenPixel(platform::WindowId window, int x, int y);
  // The width x height pixels the screen shows from (0, 0) of a shown
  // window, row by row from the top; empty when it cannot be read.
  std::vector<Rgb> ScreenImage(platform::WindowId window, int width, int height);
  // Polls ScreenPixel until it equals want or timeoutMs pass; the last value read.
  std::optional<Rgb> WaitForScreenPixel(platform::WindowId window, int x, int y, Rgb want, int timeoutMs = 5000);
  // Moves and sizes the window (a top-level's client area) as the user or
  // a window manager would, outside the code under test.
  void SetBoundsFromOutside(platform::WindowId window, const Bounds& bounds);
  // Marks the context rc, made for window; call it while rc exists.
  ContextMark Mark(platform::ContextId rc, platform::WindowId window);
  // Whether the marked context still exists.
  bool ContextExists(const ContextMark& mark);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace probe
