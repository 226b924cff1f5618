// Contexts of the headless backend: each context draws into a pbuffer of
// its own (platform/egl/egl_pbuffer.h, on the display offscreen surfaces
// share: surfaceless EGL first) at its window's size, resized when the
// window's size has changed by the time the context is bound again, and may
// share objects with another of ours. A "swap" finishes the frame; the
// picture stays in the pbuffer, where a capture reads it before the swap as
// on a screen.
//
// A window's surface is made to measure: RGBA with 8 bits a channel and a
// 24-bit depth buffer, double-buffered, with the stencil buffer, samples
// and sRGB its request asks for; the pbuffer asks for those options (at
// least the bits asked for, else the most offered; see CreateOffscreen).
// Lacks: palettes and swap intervals.
#include <EGL/egl.h>

#include "platform/backend_shared.h"
#include "platform/egl/egl_pbuffer.h"
#include "platform/handle_table.h"
#include "platform/headless/headless_internal.h"

namespace platform::headless {

namespace {
struct Context {
  WindowId window = 0;
  egl::Pbuffer pbuffer;
};
HandleTable<Context, ContextId> g_contexts;  // generation-checked context ids
std::string g_lastError;

Context* Find(ContextId rc) { return g_contexts.Find(rc); }
}  // namespace

SurfaceFormat egl_FormatFor(const SurfaceRequest& request) {
  SurfaceFormat d;
  d.gl = true;
  d.doubleBuffer = true;
  d.colorBits = 24;
  d.redBits = d.greenBits = d.blueBits = d.alphaBits = 8;
  d.redShift = 16, d.greenShift = 8, d.blueShift = 0, d.alphaShift = 24;
  d.depthBits = 24;
  d.stencilBits = request.stencilBits ? 8 : 0;
  d.samples = request.samples;
  d.srgb = request.srgb;
  return d;
}

// No screen: the plain format, true colour.
SurfaceFormat egl_ScreenFormat() { return headless_IsOpen() ? egl_FormatFor({}) : SurfaceFormat{}; }

std::optional<SurfaceFormat> egl_WindowSurface(WindowId window) {
  WindowRecord* r = headless_FindWindow(window);
  return r ? r->surface : std::nullopt;
}

ContextId egl_CreateContext(WindowId window, const ContextRequest& request) {
  g_lastError.clear();
  WindowRecord* r = headless_FindWindow(window);
  if (!r || !r->surface) {
    g_lastError = "EGL: no " + DescribeContextRequest(request) + ": window " + DescribeHandle(window) +
                  (r ? " has no GL surface" : " does not exist");
    return 0;
  }
  const Context* share = request.shareWith ? Find(request.shareWith) : nullptr;
  if (request.shareWith && !share) {
    g_lastError = "EGL: no " + DescribeContextRequest(request) + ": the context to share with (" +
                  DescribeHandle(request.shareWith) + ") does not exist";
    return 0;
  }
  const SurfaceFormat& f = *r->surface;
  SurfaceRequest surface;
  surface.samples = f.samples;
  surface.srgb = f.srgb;
  surface.stencilBits = f.stencilBits;
  surface.alphaBits = f.alphaBits;
  Context c;
  c.window = window;
  try {
    const egl::Display& display = egl::OffscreenDisplay();
    std::optional<egl::Pbuffer> p =
        egl::CreatePbuffer(display, r->state.width, r->state.height, surface, request,
                           share ? share->pbuffer.context.handle : EGL_NO_CONTEXT, g_lastError);
    if (!p) return 0;
    c.pbuffer = *p;
  } catch (const Error& e) {
    g_lastError = e.what();
    return 0;
  }
  try {
    return g_contexts.Add(c);
  } catch (...) {
    egl::DestroyPbuffer(egl::OffscreenDisplay(), c.pbuffer);
    throw;
  }
}

std::string egl_LastContextError() { return g_lastError; }

bool egl_DeleteContext(ContextId rc) {
  std::optional<Context> c = g_contexts.Take(rc);
  if (!c) return false;
  egl::DestroyPbuffer(egl::OffscreenDisplay(), c->pbuffer);  // unbinds it first when current
  return true;
}

void egl_DeleteAllContexts() {
  for (ContextId rc : g_contexts.Ids()) egl_DeleteContext(rc);
}

bool egl_MakeCurrent(WindowId window, ContextId rc) {
  if (!window && !rc) return !egl::OffscreenDisplayOpen() || egl::ReleaseAll(egl::OffscreenDisplay());
  Context* c = Find(rc);
  WindowRecord* r = headless_FindWindow(window);
  if (!c || !r) return false;
  const egl::Display& display = egl::OffscreenDisplay();
  egl::ResizePbuffer(display, c->pbuffer, r->state.width, r->state.height);
  return egl::MakeCurrent(display, c->pbuffer.context, c->pbuffer.surface);
}

ContextId egl_GetCurrentContext() {
  if (ContextId rc = g_contexts.FindId(
          [](const Context& c) { return egl::IsCurrent(c.pbuffer.context, c.pbuffer.surface); }))
    return rc;
  return egl::AnyContextCurrent() ? kOtherContext : 0;  // an offscreen view's, or another library's
}

bool egl_SwapBuffers(WindowId window) {
  Context* c = Find(g_contexts.FindId([window](const Context& k) {
    return k.window == window && egl::IsCurrent(k.pbuffer.context, k.pbuffer.surface);
  }));
  if (!c) return false;
  egl::Finish(c->pbuffer.context);
  return true;
}

void* egl_GetGLProcAddress(const char* name) { return reinterpret_cast<void*>(eglGetProcAddress(name)); }
bool egl_SetSwapInterval(WindowId, int) { return false; }
std::optional<int> egl_GetSwapInterval(WindowId) { return std::nullopt; }

}  // namespace platform::headless

namespace platform::headless {

// Offscreen surfaces draw on the same display: they share with the context's own.
void* egl_OffscreenShareContext(ContextId rc, std::string& why) {
  if (const Context* c = Find(rc)) return c->pbuffer.context.handle;
  why = "the context to share with (" + DescribeHandle(rc) + ") does not exist";
  return nullptr;
}

}  // namespace platform::headless
