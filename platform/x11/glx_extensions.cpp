// GLX extensions: the server's extension string, looked up word by word
// before any extension entry point is fetched (calling an absent one can
// crash), GL entry points by name, and swap control through
// GLX_EXT_swap_control (intervals 0, 1, ...; -1 with GLX_EXT_swap_control_tear)
// or GLX_MESA_swap_control (0, 1, ...). Without them a swap interval is
// ignored and reported as unknown.
#include <GL/glx.h>
#include <GL/glxext.h>

#include <cstring>
#include <string_view>

#include "platform/backend_shared.h"
#include "platform/x11/x11_internal.h"

namespace platform::x11 {

bool glx_HasExtension(const char* extension) {
  Display* display = x11_State().display;
  if (!display || !glx_Available()) return false;
  const char* all = glXQueryExtensionsString(display, x11_State().screen);
  return ListHasWord(all ? all : "", extension);
}

}  // namespace platform::x11

namespace platform::x11 {

void* glx_GetGLProcAddress(const char* name) {
  return reinterpret_cast<void*>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
}

bool glx_SetSwapInterval(WindowId window, int interval) {
  WindowRecord* record = x11_FindWindow(window);
  if (!record || interval < -1) return false;
  if (glx_HasExtension("GLX_EXT_swap_control") && (interval >= 0 || glx_HasExtension("GLX_EXT_swap_control_tear"))) {
    auto set = reinterpret_cast<PFNGLXSWAPINTERVALEXTPROC>(GetGLProcAddress("glXSwapIntervalEXT"));
    if (!set) return false;
    x11_BeginErrorTrap();
    set(x11_Display(), record->window, interval);
    return !x11_EndErrorTrap().has_value();
  }
  if (glx_HasExtension("GLX_MESA_swap_control") && interval >= 0) {
    auto set = reinterpret_cast<PFNGLXSWAPINTERVALMESAPROC>(GetGLProcAddress("glXSwapIntervalMESA"));
    return set && set(unsigned(interval)) == 0;
  }
  return false;
}

std::optional<int> glx_GetSwapInterval(WindowId window) {
  WindowRecord* record = x11_FindWindow(window);
  if (!record) return std::nullopt;
  if (glx_HasExtension("GLX_EXT_swap_control")) {
    unsigned value = 0;
    glXQueryDrawable(x11_Display(), record->window, GLX_SWAP_INTERVAL_EXT, &value);
    if (glx_HasExtension("GLX_EXT_swap_control_tear")) {
      unsigned late = 0;
      glXQueryDrawable(x11_Display(), record->window, GLX_LATE_SWAPS_TEAR_EXT, &late);
      if (late) return -int(value);
    }
    return int(value);
  }
  if (glx_HasExtension("GLX_MESA_swap_control")) {
    auto get = reinterpret_cast<PFNGLXGETSWAPINTERVALMESAPROC>(GetGLProcAddress("glXGetSwapIntervalMESA"));
    if (get) return get();
  }
  return std::nullopt;
}

}  // namespace platform::x11
