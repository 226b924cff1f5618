// Pbuffers with a context of their own (egl_pbuffer.h).
#include "platform/egl/egl_pbuffer.h"

#include <EGL/eglext.h>

#include "platform/backend_shared.h"
#include "platform/egl/egl_config.h"

namespace platform::egl {

namespace {
std::string Size(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

// A pbuffer of config; with srgb, in the sRGB colour space (then
// EGL_NO_SURFACE when the driver refuses that, so the caller can fall back).
EGLSurface NewSurface(const Display& display, EGLConfig config, int width, int height, bool srgb) {
  const EGLint linear[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
  const EGLint encoded[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_GL_COLORSPACE, EGL_GL_COLORSPACE_SRGB,
                            EGL_NONE};
  EGLSurface surface = eglCreatePbufferSurface(display.handle, config, srgb ? encoded : linear);
  if (surface == EGL_NO_SURFACE && !srgb)
    throw Error("EGL: cannot create a " + Size(width, height) + " pbuffer: " + LastErrorName());
  return surface;
}
}  // namespace

std::optional<Pbuffer> CreatePbuffer(const Display& display, int width, int height, const SurfaceRequest& surface,
                                     const ContextRequest& request, EGLContext share, std::string& error) {
  if (width <= 0 || height <= 0) throw Error("EGL: cannot create a " + Size(width, height) + " surface");
  const bool es = request.api == ContextAPI::openGLES;
  Pbuffer p;
  try {
    p.config = ChoosePbufferConfig(display, surface, RenderableBit(request));
  } catch (const Error& e) {
    if (!es) throw;
    // A driver without ES configurations refuses the request.
    error = "EGL: no " + DescribeContextRequest(request) + ": " + e.Message().substr(5);
    return std::nullopt;
  }
  std::optional<Context> context = CreateContext(display, p.config, request, share, error);
  if (!context) {
    // Without the legacy context there is no offscreen GL at all (one
    // sharing with another may be refused for the other's sake).
    if (!es && request.major == 0 && request.minor == 0 && !request.debug && share == EGL_NO_CONTEXT)
      throw Error(error);
    return std::nullopt;
  }
  p.context = *context;
  try {
    p.srgb = surface.srgb && display.SupportsColorspace();
    p.surface = NewSurface(display, p.config, width, height, p.srgb);
    if (p.surface == EGL_NO_SURFACE) {  // no sRGB pbuffer of this configuration
      p.srgb = false;
      p.surface = NewSurface(display, p.config, width, height, false);
    }
  } catch (...) {
    eglDestroyContext(display.handle, p.context.handle);
    throw;
  }
  p.width = width;
  p.height = height;
  return p;
}

void ResizePbuffer(const Display& display, Pbuffer& p, int width, int height) {
  if (p.width == width && p.height == height) return;
  if (width <= 0 || height <= 0) throw Error("EGL: cannot resize a surface to " + Size(width, height));
  EGLSurface surface = NewSurface(display, p.config, width, height, p.srgb);
  if (surface == EGL_NO_SURFACE)
    throw Error("EGL: cannot create a " + Size(width, height) + " sRGB pbuffer: " + LastErrorName());
  if (IsCurrent(p.context, p.surface)) Release(display, p.context);
  eglDestroySurface(display.handle, p.surface);
  p.surface = surface;
  p.width = width;
  p.height = height;
}

void DestroyPbuffer(const Display& display, const Pbuffer& p) {
  Release(display, p.context);
  eglDestroySurface(display.handle, p.surface);
  eglDestroyContext(display.handle, p.context.handle);
}

OffscreenOptions DescribePbuffer(const Display& display, const Pbuffer& p) {
  OffscreenOptions got;
  got.samples = Attrib(display, p.config, EGL_SAMPLES);
  got.stencilBits = Attrib(display, p.config, EGL_STENCIL_SIZE);
  got.alphaBits = Attrib(display, p.config, EGL_ALPHA_SIZE);
  EGLint space = EGL_GL_COLORSPACE_LINEAR;
  got.srgb = p.srgb && eglQuerySurface(display.handle, p.surface, EGL_GL_COLORSPACE, &space) &&
             space == EGL_GL_COLORSPACE_SRGB;
  return got;
}

}  // namespace platform::egl
