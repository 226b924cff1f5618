// Contexts of the headless backend: each context draws into an EGL surface of
// its own (platform/egl/egl_offscreen.cpp: surfaceless EGL first) at its
// window's size, resized when the window's size has changed by the time the
// context is bound again. A "swap" finishes the frame; the picture stays in
// the surface, where a capture reads it before the swap as on a screen.
//
// A window's surface is made to measure: RGBA with 8 bits a channel and a
// 24-bit depth buffer, double-buffered, with the stencil buffer, samples
// and sRGB its request asks for; the EGL surface asks for those options (at
// least the bits asked for, else the most offered; see CreateOffscreen). Lacks: sharing between contexts (shareWith is ignored,
// as for offscreen surfaces), palettes and swap intervals.
#include "platform/handle_table.h"
#include "platform/headless/headless_internal.h"

namespace platform::headless {

namespace {
struct Context {
  WindowId window = 0;
  OffscreenHandle surface = 0;
  int width = 0, height = 0;
};
HandleTable<Context, RCHandle> g_contexts;  // generation-checked context ids
std::string g_lastError;

Context* Find(RCHandle rc) { return g_contexts.Find(rc); }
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

RCHandle egl_CreateContext(WindowId window, const ContextRequest& request) {
  g_lastError.clear();
  WindowRecord* r = headless_FindWindow(window);
  if (!r || !r->surface) {
    g_lastError = "EGL: no context: the window is not ours or has no GL surface";
    return 0;
  }
  const SurfaceFormat& f = *r->surface;
  OffscreenOptions options{f.samples, f.srgb, f.stencilBits, f.alphaBits};
  Context c;
  c.window = window;
  c.width = r->state.width;
  c.height = r->state.height;
  try {
    c.surface = CreateOffscreen(c.width, c.height, options, request);
  } catch (const Error& e) {
    g_lastError = e.what();
    return 0;
  }
  if (!c.surface) {
    g_lastError = LastOffscreenError();
    return 0;
  }
  return g_contexts.Add(c);
}

std::string egl_LastContextError() { return g_lastError; }

bool egl_DeleteContext(RCHandle rc) {
  std::optional<Context> c = g_contexts.Take(rc);
  if (!c) return false;
  DestroyOffscreen(c->surface);  // unbinds it first when current
  return true;
}

void egl_DeleteAllContexts() {
  for (RCHandle rc : g_contexts.Ids()) egl_DeleteContext(rc);
}

bool egl_MakeCurrent(WindowId window, RCHandle rc) {
  if (!window && !rc) return MakeOffscreenCurrent(0);
  Context* c = Find(rc);
  WindowRecord* r = headless_FindWindow(window);
  if (!c || !r) return false;
  if (c->width != r->state.width || c->height != r->state.height) {
    ResizeOffscreen(c->surface, r->state.width, r->state.height);
    c->width = r->state.width;
    c->height = r->state.height;
  }
  return MakeOffscreenCurrent(c->surface);
}

RCHandle egl_GetCurrentContext() {
  if (RCHandle rc = g_contexts.FindId([](const Context& c) { return IsOffscreenCurrent(c.surface); })) return rc;
  return egl_AnyContextCurrent() ? kOtherContext : 0;  // an offscreen view's, or another library's
}

bool egl_SwapBuffers(WindowId window) {
  Context* c = Find(g_contexts.FindId(
      [window](const Context& k) { return k.window == window && IsOffscreenCurrent(k.surface); }));
  if (!c) return false;
  FinishOffscreen(c->surface);
  return true;
}

void* egl_GetGLProcAddress(const char* name) { return egl_GetProcAddress(name); }
bool egl_SetSwapInterval(WindowId, int) { return false; }
std::optional<int> egl_GetSwapInterval(WindowId) { return std::nullopt; }

}  // namespace platform::headless
