// The table of operations a backend fills, and the list of the backends a
// build holds, inside the platform layer only. platform/seam.cpp implements
// the functions of platform/platform.h by calling through the table of the
// backend chosen at Open (platform/backend_choice.cpp): a window system
// (x11_*, wl_*, headless_*, win32_*) with the context API it draws through
// (glx_*, egl_*, wgl_*). Offscreen drawing is not in the table: on Linux
// every backend shares platform/egl/egl_offscreen.cpp, on Windows
// platform/win32/wgl_offscreen.cpp; only the context an offscreen surface
// shares with comes from the backend (offscreenShareContext).
//
// A backend fills every entry (none may be null) and raises platform::Error
// from open() when its window system cannot be reached, with a message that
// starts with its subsystem ("X11: cannot open display ':5'"). Every other
// entry must work, doing nothing or returning 0 / false / empty, while its
// backend is not open, as platform.h states for a window that is not ours.
#pragma once

#include "platform/platform.h"

namespace platform {

// A window system: the connection, windows (each with the surface its
// request asked for), events and palettes.
struct WindowSystemOps {
  void (*open)();
  void (*close)();
  bool (*isOpen)();
  std::string (*displayName)();
  void (*flush)();

  WindowId (*createWindow)(const WindowRequest& request, const std::optional<SurfaceRequest>& surface);
  void (*destroyWindow)(WindowId window);
  void (*showWindow)(WindowId window, bool visible);
  void (*setWindowBounds)(WindowId window, int x, int y, int width, int height);
  void (*setWindowTitle)(WindowId window, const std::string& title);
  double (*windowScale)(WindowId window);
  // For tests only (tests/support/native_window.h): a window's native handle
  // (0 when not ours, or on a backend without native windows), and the id of
  // a native window of ours (0 for any other).
  uintptr_t (*nativeWindow)(WindowId window);
  WindowId (*windowOfNative)(uintptr_t native);

  bool (*eventsPending)();
  bool (*nextEvent)(Event& event);
  void (*waitForEvents)(int64_t timeoutMicroseconds);
  int64_t (*monotonicMicroseconds)();

  bool (*readyToDraw)(WindowId window);

  PaletteHandle (*createPalette)(const std::vector<PaletteEntry>& entries);
  bool (*deletePalette)(PaletteHandle palette);
  bool (*selectPalette)(WindowId window, PaletteHandle palette, bool background);
  int (*realizePalette)(WindowId window);
};

// A context API on that window system: the formats its surfaces have,
// contexts, swaps.
struct ContextOps {
  SurfaceFormat (*screenFormat)();
  std::optional<SurfaceFormat> (*windowSurface)(WindowId window);

  ContextId (*createContext)(WindowId window, const ContextRequest& request);
  std::string (*lastContextError)();
  bool (*deleteContext)(ContextId rc);
  bool (*makeCurrent)(WindowId window, ContextId rc);
  ContextId (*getCurrentContext)();
  bool (*swapBuffers)(WindowId window);
  void* (*getGLProcAddress)(const char* name);
  bool (*setSwapInterval)(WindowId window, int interval);
  std::optional<int> (*getSwapInterval)(WindowId window);
  // The system's context an offscreen surface asked to share with rc
  // (CreateOffscreen's ContextRequest::shareWith) shares objects with: a
  // context where offscreen surfaces are made (Linux: an EGLContext on the
  // EGL layer's offscreen display; Win32: an HGLRC). Null, with why set,
  // when rc is not a live context of ours ("the context to share with
  // (0x...) does not exist") or when this backend's contexts cannot share
  // with an offscreen surface (why says what stands between them).
  void* (*offscreenShareContext)(ContextId rc, std::string& why);
};

// True when every entry is filled (an entry left out of a designated
// initializer is null); Open refuses a backend whose tables are not, and a
// test checks every backend of the build.
inline bool Complete(const WindowSystemOps& o) {
  return o.open && o.close && o.isOpen && o.displayName && o.flush && o.createWindow &&
         o.destroyWindow && o.showWindow && o.setWindowBounds && o.setWindowTitle &&
         o.windowScale && o.nativeWindow && o.windowOfNative && o.eventsPending && o.nextEvent &&
         o.waitForEvents && o.monotonicMicroseconds && o.readyToDraw &&
         o.createPalette && o.deletePalette && o.selectPalette && o.realizePalette;
}
inline bool Complete(const ContextOps& o) {
  return o.screenFormat && o.windowSurface && o.createContext &&
         o.lastContextError && o.deleteContext && o.makeCurrent && o.getCurrentContext &&
         o.swapBuffers && o.getGLProcAddress && o.setSwapInterval && o.getSwapInterval && o.offscreenShareContext;
}

// One backend: its name (what OGLVIEW_PLATFORM names it by), its window
// system and its contexts, and whether Open may choose it by itself.
struct Backend {
  const char* name;          // "x11", "wayland", "headless", "win32"
  const WindowSystemOps* windows;
  const ContextOps* contexts;
  bool automatic;            // tried by Open when OGLVIEW_PLATFORM is not set
};

// The backends of this build, filled by each backend's own file
// (platform/<backend>/*_backend.cpp).
extern const Backend kX11Backend;
extern const Backend kWaylandBackend;
extern const Backend kHeadlessBackend;
extern const Backend kWin32Backend;

// The backends of this build in the order Open tries the automatic ones.
OGLVIEW_API std::span<const Backend* const> Backends();
// The backend in use: the one the last Open chose (the build's first before
// any Open).
const Backend& ActiveBackend();
// Chooses a backend (OGLVIEW_PLATFORM, else the automatic ones in order) and
// opens it; raises Error when none can be had. Called by Open.
void ChooseAndOpenBackend();

}  // namespace platform
