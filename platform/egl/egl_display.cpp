// EGL displays and error names (egl_display.h).
#include "platform/egl/egl_display.h"

#include <EGL/eglext.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/backend_shared.h"
#include "platform/platform.h"

namespace platform::egl {

std::string ErrorName(EGLint error) {
  switch (error) {
    case EGL_SUCCESS: return "no error reported";
    case EGL_NOT_INITIALIZED: return "EGL_NOT_INITIALIZED";
    case EGL_BAD_ACCESS: return "EGL_BAD_ACCESS";
    case EGL_BAD_ALLOC: return "EGL_BAD_ALLOC";
    case EGL_BAD_ATTRIBUTE: return "EGL_BAD_ATTRIBUTE";
    case EGL_BAD_CONFIG: return "EGL_BAD_CONFIG";
    case EGL_BAD_CONTEXT: return "EGL_BAD_CONTEXT";
    case EGL_BAD_CURRENT_SURFACE: return "EGL_BAD_CURRENT_SURFACE";
    case EGL_BAD_DISPLAY: return "EGL_BAD_DISPLAY";
    case EGL_BAD_MATCH: return "EGL_BAD_MATCH";
    case EGL_BAD_NATIVE_PIXMAP: return "EGL_BAD_NATIVE_PIXMAP";
    case EGL_BAD_NATIVE_WINDOW: return "EGL_BAD_NATIVE_WINDOW";
    case EGL_BAD_PARAMETER: return "EGL_BAD_PARAMETER";
    case EGL_BAD_SURFACE: return "EGL_BAD_SURFACE";
    case EGL_CONTEXT_LOST: return "EGL_CONTEXT_LOST";
  }
  char text[32];
  std::snprintf(text, sizeof text, "EGL error 0x%04x", unsigned(error));
  return text;
}

std::string LastErrorName() { return ErrorName(eglGetError()); }

bool HasClientExtension(const char* name) {
  const char* list = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  return list && ListHasWord(list, name);
}

bool Display::HasExtension(const char* name) const {
  const char* list = eglQueryString(handle, EGL_EXTENSIONS);
  return list && ListHasWord(list, name);
}

bool Display::SupportsColorspace() const { return version >= 15 || HasExtension("EGL_KHR_gl_colorspace"); }

bool Display::SupportsContextAttributes() const {
  return version >= 15 || HasExtension("EGL_KHR_create_context");
}

namespace {
void AddReason(std::string& why, const std::string& reason) { why += (why.empty() ? "" : "; ") + reason; }

std::optional<Display> Initialize(EGLDisplay handle, const std::string& label, std::string& why) {
  EGLint major = 0, minor = 0;
  if (handle == EGL_NO_DISPLAY || !eglInitialize(handle, &major, &minor)) {
    AddReason(why, label + ": " + LastErrorName());
    return std::nullopt;
  }
  return Display{handle, major * 10 + minor};
}

Display OpenOffscreenDisplay() {
  std::string why;
  auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  const char* name = std::getenv("DISPLAY");
  const bool platforms = getPlatformDisplay && HasClientExtension("EGL_EXT_platform_base");
  if (!platforms) {
    AddReason(why, "no EGL driver offers platform displays");
    AddReason(why, name && *name ? std::string("display ") + name + ": not usable without EGL platforms"
                                 : "display: DISPLAY is not set");
    throw Error("EGL: cannot render offscreen, no EGL device and no display (" + why + ")");
  }
  if (HasClientExtension("EGL_MESA_platform_surfaceless")) {
    if (auto d = Initialize(getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr),
                            "surfaceless platform", why))
      return *d;
  } else {
    AddReason(why, "surfaceless platform: not offered");
  }

  auto queryDevices = reinterpret_cast<PFNEGLQUERYDEVICESEXTPROC>(eglGetProcAddress("eglQueryDevicesEXT"));
  EGLDeviceEXT device = nullptr;
  EGLint devices = 0;
  if (HasClientExtension("EGL_EXT_platform_device") && queryDevices && queryDevices(1, &device, &devices) &&
      devices > 0) {
    if (auto d = Initialize(getPlatformDisplay(EGL_PLATFORM_DEVICE_EXT, device, nullptr), "EGL device", why))
      return *d;
  } else {
    AddReason(why, "EGL device: none found");
  }

  if (name && *name && HasClientExtension("EGL_EXT_platform_x11")) {
    if (auto d = Initialize(getPlatformDisplay(EGL_PLATFORM_X11_EXT, EGL_DEFAULT_DISPLAY, nullptr),
                            std::string("X display ") + name, why))
      return *d;
  } else {
    AddReason(why, "display: DISPLAY is not set");
  }
  throw Error("EGL: cannot render offscreen, no EGL device and no display (" + why + ")");
}

std::optional<Display> g_offscreen;
}  // namespace

std::optional<Display> OpenPlatformDisplay(EGLenum platform, void* native, const std::string& label,
                                           std::string& why) {
  auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  EGLDisplay handle = getPlatformDisplay ? getPlatformDisplay(platform, native, nullptr)
                                         : eglGetDisplay(reinterpret_cast<EGLNativeDisplayType>(native));
  return Initialize(handle, label, why);
}

const Display& OffscreenDisplay() {
  if (!g_offscreen) g_offscreen = OpenOffscreenDisplay();
  return *g_offscreen;
}

bool OffscreenDisplayOpen() { return g_offscreen.has_value(); }

}  // namespace platform::egl
