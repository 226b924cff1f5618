// WGL extensions: the driver's extension string and the entry points of the
// extensions we use, looked up once per Open with a legacy context current
// on a hidden window of our class (wglGetProcAddress needs a current
// context, and a window's format cannot change, so the window is thrown
// away); GL entry points by name; swap control through WGL_EXT_swap_control
// (-1 with WGL_EXT_swap_control_tear), the interval set for a window kept
// in its record; the plain format of our hidden windows (this one and the
// offscreen surfaces'). Without an extension its options are not offered.

#include <string_view>

#include "platform/backend_shared.h"
#include "platform/win32/win32_internal.h"

#include <GL/gl.h>
#include <GL/wglext.h>

namespace platform::win32 {

WglExtensions wgl_ReadExtensions(HDC dc) {
  WglExtensions ext;
  auto getString = reinterpret_cast<PFNWGLGETEXTENSIONSSTRINGARBPROC>(
      reinterpret_cast<void*>(wglGetProcAddress("wglGetExtensionsStringARB")));
  std::string_view list = getString ? getString(dc) : "";
  ext.pixelFormat = ListHasWord(list, "WGL_ARB_pixel_format");
  ext.multisample = ext.pixelFormat && ListHasWord(list, "WGL_ARB_multisample");
  ext.srgb = ext.pixelFormat &&
             (ListHasWord(list, "WGL_ARB_framebuffer_sRGB") || ListHasWord(list, "WGL_EXT_framebuffer_sRGB"));
  ext.createContext = ListHasWord(list, "WGL_ARB_create_context");
  ext.profile = ext.createContext && ListHasWord(list, "WGL_ARB_create_context_profile");
  ext.es2 = ext.createContext && ListHasWord(list, "WGL_EXT_create_context_es2_profile");
  ext.es = ext.createContext && ListHasWord(list, "WGL_EXT_create_context_es_profile");
  ext.swapControl = ListHasWord(list, "WGL_EXT_swap_control");
  ext.swapTear = ext.swapControl && ListHasWord(list, "WGL_EXT_swap_control_tear");
  auto entry = [](const char* name) { return reinterpret_cast<void*>(wglGetProcAddress(name)); };
  if (ext.pixelFormat) {
    ext.choosePixelFormat = entry("wglChoosePixelFormatARB");
    ext.getPixelFormatAttribiv = entry("wglGetPixelFormatAttribivARB");
    ext.pixelFormat = ext.choosePixelFormat && ext.getPixelFormatAttribiv;
  }
  if (ext.createContext) {
    ext.createContextAttribs = entry("wglCreateContextAttribsARB");
    ext.createContext = ext.createContextAttribs != nullptr;
  }
  if (ext.swapControl) {
    ext.swapInterval = entry("wglSwapIntervalEXT");
    ext.getSwapInterval = entry("wglGetSwapIntervalEXT");
    ext.swapControl = ext.swapInterval && ext.getSwapInterval;
  }
  return ext;
}

std::string wgl_SetHiddenWindowFormat(HDC dc, const std::string& window) {
  PIXELFORMATDESCRIPTOR pfd{};
  pfd.nSize = sizeof pfd;
  pfd.nVersion = 1;
  pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  pfd.iPixelType = PFD_TYPE_RGBA;
  pfd.cColorBits = 24;
  int format = ::ChoosePixelFormat(dc, &pfd);
  if (!format) return "ChoosePixelFormat found no GL format for " + window;
  if (!::SetPixelFormat(dc, format, &pfd))
    return "SetPixelFormat failed for " + window + ": " + win32_ErrorText(GetLastError());
  return {};
}

namespace {
WglExtensions g_ext;
bool g_loaded = false;

void Load() {
  State& state = win32_State();
  HWND window = CreateWindowExW(0, win32_ClassName(), L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                state.instance, nullptr);
  if (!window) return;
  HDC dc = ::GetDC(window);
  HGLRC rc = wgl_SetHiddenWindowFormat(dc, "the extensions' window").empty() ? wglCreateContext(dc) : nullptr;
  HGLRC previous = wglGetCurrentContext();
  HDC previousDC = wglGetCurrentDC();
  if (rc && wglMakeCurrent(dc, rc)) {
    g_ext = wgl_ReadExtensions(dc);
    wglMakeCurrent(previousDC, previous);
  }
  if (rc) wglDeleteContext(rc);
  ::ReleaseDC(window, dc);
  ::DestroyWindow(window);
}
}  // namespace

const WglExtensions& wgl_Extensions() {
  if (!g_loaded && win32_State().open) {
    g_loaded = true;
    Load();
  }
  return g_ext;
}

void wgl_Reset() {
  g_ext = WglExtensions{};
  g_loaded = false;
}

}  // namespace platform::win32

namespace platform::win32 {

void* wgl_GetGLProcAddress(const char* name) {
  // wglGetProcAddress knows only what opengl32.dll does not export itself.
  void* p = reinterpret_cast<void*>(wglGetProcAddress(name));
  auto bad = reinterpret_cast<uintptr_t>(p);
  if (bad == 0 || bad == 1 || bad == 2 || bad == 3 || bad == uintptr_t(-1))
    p = reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("opengl32.dll"), name));
  return p;
}

// WGL keeps the interval with the current context's window and reads it
// back only from there; a window's own interval is kept in its record so
// that it can be told with another context current, or none.
bool wgl_SetSwapInterval(WindowId window, int interval) {
  const WglExtensions& ext = wgl_Extensions();
  if (!ext.swapControl || interval < -1 || (interval < 0 && !ext.swapTear)) return false;
  WindowRecord* record = win32_FindWindow(window);
  if (!record || wglGetCurrentDC() != record->dc) return false;
  if (!reinterpret_cast<PFNWGLSWAPINTERVALEXTPROC>(ext.swapInterval)(interval)) return false;
  record->swapInterval = interval;
  record->swapIntervalSet = true;
  return true;
}

std::optional<int> wgl_GetSwapInterval(WindowId window) {
  const WglExtensions& ext = wgl_Extensions();
  WindowRecord* record = win32_FindWindow(window);
  if (!ext.swapControl || !record) return std::nullopt;
  if (wglGetCurrentContext() && wglGetCurrentDC() == record->dc)
    return reinterpret_cast<PFNWGLGETSWAPINTERVALEXTPROC>(ext.getSwapInterval)();
  if (!record->swapIntervalSet) return std::nullopt;
  return record->swapInterval;
}

}  // namespace platform::win32
