// Offscreen drawing on EGL: each surface is a pbuffer of the EGL layer
// (egl_pbuffer.h) with a context of its own on the display offscreen
// surfaces share (egl_display.h: Mesa's surfaceless platform first, then an
// EGL device, then the X display DISPLAY names), kept by generation-checked
// id. What this file adds to the layer: the ids, the public operations of
// platform.h and their errors, and sharing: a surface asked to share with a
// context of the backend in use shares with the EGL context the backend
// names on the offscreen display (headless: its context's own), and is
// refused with the backend's reason where there is none (X11's GLX
// contexts, Wayland's on the compositor's display).
#include <string>

#include "platform/backend_shared.h"
#include "platform/egl/egl_pbuffer.h"
#include "platform/handle_table.h"
#include "platform/platform.h"
#include "platform/seam.h"

namespace platform {
namespace {

std::string g_lastError;
// The surfaces by id: a stale or foreign id finds none.
HandleTable<egl::Pbuffer, OffscreenId> g_surfaces;

egl::Pbuffer* Get(OffscreenId handle) { return g_surfaces.Find(handle); }

}  // namespace

std::string LastOffscreenError() { return g_lastError; }

OffscreenOptions DescribeOffscreen(OffscreenId handle) {
  egl::Pbuffer* s = Get(handle);
  return s ? egl::DescribePbuffer(egl::OffscreenDisplay(), *s) : OffscreenOptions{};
}

OffscreenId CreateOffscreen(int width, int height, const OffscreenOptions& options,
                              const ContextRequest& request) {
  g_lastError.clear();
  if (width <= 0 || height <= 0)
    throw Error("EGL: cannot create a " + std::to_string(width) + "x" + std::to_string(height) + " surface");
  EGLContext share = EGL_NO_CONTEXT;
  if (request.shareWith) {
    std::string why;
    share = static_cast<EGLContext>(ActiveBackend().contexts->offscreenShareContext(request.shareWith, why));
    if (share == EGL_NO_CONTEXT) {
      g_lastError = "EGL: no " + DescribeContextRequest(request) + ": " + why;
      return 0;
    }
  }
  const egl::Display& display = egl::OffscreenDisplay();
  SurfaceRequest surface;
  surface.samples = options.samples;
  surface.srgb = options.srgb;
  surface.stencilBits = options.stencilBits;
  surface.alphaBits = options.alphaBits;
  std::optional<egl::Pbuffer> s = egl::CreatePbuffer(display, width, height, surface, request, share,
                                                     g_lastError);
  if (!s) return 0;
  try {
    return g_surfaces.Add(*s);
  } catch (...) {
    egl::DestroyPbuffer(display, *s);
    throw;
  }
}

void ResizeOffscreen(OffscreenId handle, int width, int height) {
  egl::Pbuffer* s = Get(handle);
  if (!s) throw Error("EGL: cannot resize offscreen surface " + DescribeHandle(handle) + ": there is no such surface");
  egl::ResizePbuffer(egl::OffscreenDisplay(), *s, width, height);
}

void DestroyOffscreen(OffscreenId handle) {
  if (std::optional<egl::Pbuffer> s = g_surfaces.Take(handle)) egl::DestroyPbuffer(egl::OffscreenDisplay(), *s);
}

// 0 unbinds; a stale or foreign id is refused and changes nothing.
bool MakeOffscreenCurrent(OffscreenId handle) {
  if (!egl::OffscreenDisplayOpen()) return handle == 0;
  if (!handle) return egl::ReleaseAll(egl::OffscreenDisplay());
  egl::Pbuffer* s = Get(handle);
  return s && egl::MakeCurrent(egl::OffscreenDisplay(), s->context, s->surface);
}

bool IsOffscreenCurrent(OffscreenId handle) {
  egl::Pbuffer* s = Get(handle);
  return s && egl::IsCurrent(s->context, s->surface);
}

void FinishOffscreen(OffscreenId handle) {
  egl::Pbuffer* s = Get(handle);
  if (s && egl::IsCurrent(s->context, s->surface)) egl::Finish(s->context);
}

}  // namespace platform
