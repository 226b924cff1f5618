// The EGL layer's pbuffers: a pbuffer surface with a context of its own, the
// drawable of offscreen surfaces (egl_offscreen.cpp) and of the headless
// backend's contexts: RGBA 8-8-8-8 with a 24-bit depth buffer, on the
// configuration ChoosePbufferConfig gives for the request, sRGB-encoded
// through EGL_GL_COLORSPACE when asked and offered. A new size makes a new
// pbuffer for the same context and encoding, so the GL objects in it
// survive. Inside the platform layer only (Linux builds).
#pragma once

#include <optional>
#include <string>

#include "platform/egl/egl_context.h"

namespace platform::egl {

struct Pbuffer {
  EGLConfig config = nullptr;
  Context context;
  EGLSurface surface = EGL_NO_SURFACE;
  int width = 0, height = 0;
  bool srgb = false;  // made with the sRGB colour space
};

// A width x height pbuffer (both at least 1) for surface (its samples,
// stencil, alpha bits and sRGB; the rest is not looked at) with a context
// as request asks, sharing objects with share. Raises Error when no
// offscreen GL can be had (no configuration for desktop OpenGL, the legacy
// context refused while sharing nothing, no pbuffer); none, with error
// saying why ("EGL: no 4.6 core context: ..."), when the driver refuses the
// context asked for.
std::optional<Pbuffer> CreatePbuffer(const Display& display, int width, int height, const SurfaceRequest& surface,
                                     const ContextRequest& request, EGLContext share, std::string& error);
// A new size (both at least 1) for pbuffer, keeping its context; raises Error
// when the new pbuffer cannot be made (the old one is kept then).
void ResizePbuffer(const Display& display, Pbuffer& pbuffer, int width, int height);
// Frees the pbuffer and its context, unbinding it first when current.
void DestroyPbuffer(const Display& display, const Pbuffer& pbuffer);
// What the pbuffer got: its configuration's samples, stencil and alpha
// bits, and whether its colour buffer is sRGB-encoded.
OffscreenOptions DescribePbuffer(const Display& display, const Pbuffer& pbuffer);

}  // namespace platform::egl
