// The EGL layer's displays and errors, shared by the offscreen surfaces
// (egl_offscreen.cpp), the headless backend's contexts and the Wayland
// backend: an initialized EGL display with its version and extensions, the
// display the offscreen surfaces share (opened once, kept for the process),
// a display of a native platform (Wayland's connection), and EGL's error
// names for the "EGL: ..." messages. Inside the platform layer only (Linux
// builds); the only headers besides the backends' that include EGL's.
// Lacks: a way to close the offscreen display (see OffscreenDisplay).
#pragma once

#include <EGL/egl.h>

#include <optional>
#include <string>

namespace platform::egl {

// EGL's name for an error ("EGL_BAD_MATCH"; "EGL error 0x3100" for one it
// does not know).
std::string ErrorName(EGLint error);
// The name of the calling thread's last EGL error (eglGetError clears it).
std::string LastErrorName();
// Whether EGL itself, before any display, offers a client extension.
bool HasClientExtension(const char* name);

// An initialized display. Copies name the same display.
struct Display {
  EGLDisplay handle = EGL_NO_DISPLAY;
  int version = 0;  // 15 for EGL 1.5
  // Whether the display offers an extension.
  bool HasExtension(const char* name) const;
  // sRGB colour buffers (EGL_GL_COLORSPACE): EGL 1.5 or EGL_KHR_gl_colorspace.
  bool SupportsColorspace() const;
  // Contexts of a version, profile or debug flag: EGL 1.5 or
  // EGL_KHR_create_context.
  bool SupportsContextAttributes() const;
};

// The display of a native platform (eglGetPlatformDisplayEXT, or
// eglGetDisplay where EGL offers no platform displays), initialized; none,
// with "LABEL: <EGL's error>" added to why ("; " between), when it cannot be.
std::optional<Display> OpenPlatformDisplay(EGLenum platform, void* native, const std::string& label,
                                           std::string& why);

// The display offscreen surfaces and the headless backend draw on: Mesa's
// surfaceless platform first (no display, no device node), then the first
// EGL device, then the X display DISPLAY names through EGL's X11 platform.
// Opened by the first call and kept open for the process (Mesa loses a
// small allocation when a display is terminated, and later surfaces start
// faster); raises Error naming every way it tried when none can be had.
const Display& OffscreenDisplay();
// Whether OffscreenDisplay has been opened.
bool OffscreenDisplayOpen();

}  // namespace platform::egl
