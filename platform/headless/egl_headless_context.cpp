// Contexts of the headless backend: each context draws into an EGL surface of
// its own (platform/egl/egl_offscreen.cpp: surfaceless EGL first) at its
// window's size, resized when the window's size has changed by the time the
// context is bound again. A "swap" finishes the frame; the picture stays in
// the surface, where a capture reads it before the swap as on a screen.
//
// Pixel formats are made to measure: choosing one for a request records the
// request's stencil and alpha bits, samples and sRGB as a format of its own
// (the same request gives the same format), RGBA with 8 bits a channel and a
// 24-bit depth buffer, double-buffered; the surface asks EGL for those
// options (at least the bits asked for, else the most offered; see
// CreateOffscreen). Lacks: sharing between contexts (shareWith is ignored,
// as for offscreen surfaces), palettes and swap intervals.
#include "platform/handle_table.h"
#include "platform/headless/headless_internal.h"

namespace platform::headless {

namespace {
struct Format {
  PixelFormatDescriptor pfd;
  PixelFormatOptions options;
};
std::vector<Format> g_formats;  // format n is g_formats[n - 1]

struct Context {
  WindowId window = 0;
  OffscreenHandle surface = 0;
  int width = 0, height = 0;
};
HandleTable<Context, RCHandle> g_contexts;  // generation-checked context ids
std::string g_lastError;

PixelFormatDescriptor FormatFor(const PixelFormatDescriptor& request) {
  PixelFormatDescriptor d;
  d.flags = pfDrawToWindow | pfSupportOpenGL | pfDoubleBuffer;
  d.pixelType = pfTypeRGBA;
  d.colorBits = 24;
  d.redBits = d.greenBits = d.blueBits = d.alphaBits = 8;
  d.redShift = 16, d.greenShift = 8, d.blueShift = 0, d.alphaShift = 24;
  d.depthBits = 24;
  d.stencilBits = request.stencilBits ? 8 : 0;
  d.alphaBits = 8;
  return d;
}

Context* Find(RCHandle rc) { return g_contexts.Find(rc); }
}  // namespace

int egl_DescribePixelFormat(DCHandle, int index, PixelFormatDescriptor* out) {
  // Before any choice there is the plain format, as the first.
  if (g_formats.empty()) g_formats.push_back({FormatFor({}), {}});
  if (index < 1 || index > int(g_formats.size())) return 0;
  if (out) *out = g_formats[size_t(index - 1)].pfd;
  return int(g_formats.size());
}

int egl_ChoosePixelFormatWithOptions(DCHandle dc, const PixelFormatDescriptor& request,
                                     const PixelFormatOptions& options) {
  egl_DescribePixelFormat(dc, 1, nullptr);
  Format wanted{FormatFor(request), options};
  for (size_t i = 0; i < g_formats.size(); ++i)
    if (g_formats[i].pfd == wanted.pfd && g_formats[i].options == options) return int(i) + 1;
  g_formats.push_back(wanted);
  return int(g_formats.size());
}

int egl_ChoosePixelFormat(DCHandle dc, const PixelFormatDescriptor& request) {
  return egl_ChoosePixelFormatWithOptions(dc, request, {});
}

PixelFormatOptions egl_DescribePixelFormatOptions(DCHandle, int index) {
  if (index < 1 || index > int(g_formats.size())) return {};
  return g_formats[size_t(index - 1)].options;
}

bool egl_SetPixelFormat(DCHandle dc, int format, const PixelFormatDescriptor&) {
  WindowRecord* r = headless_FindWindow(WindowId(dc));
  if (!r || format < 1 || format > int(g_formats.size())) return false;
  if (r->pixelFormat) return r->pixelFormat == format;  // chosen once
  r->pixelFormat = format;
  return true;
}

int egl_GetPixelFormat(DCHandle dc) {
  WindowRecord* r = headless_FindWindow(WindowId(dc));
  return r ? r->pixelFormat : 0;
}

RCHandle egl_CreateContext(DCHandle dc, const ContextRequest& request) {
  g_lastError.clear();
  WindowRecord* r = headless_FindWindow(WindowId(dc));
  if (!r || !r->pixelFormat) {
    g_lastError = "EGL: no context: the window is not ours or has no pixel format";
    return 0;
  }
  const Format& f = g_formats[size_t(r->pixelFormat - 1)];
  OffscreenOptions options{f.options.samples, f.options.srgb, f.pfd.stencilBits, f.pfd.alphaBits};
  Context c;
  c.window = WindowId(dc);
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
  g_formats.clear();
}

bool egl_MakeCurrent(DCHandle dc, RCHandle rc) {
  if (!dc && !rc) return MakeOffscreenCurrent(0);
  Context* c = Find(rc);
  WindowRecord* r = headless_FindWindow(WindowId(dc));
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

bool egl_SwapBuffers(DCHandle dc) {
  Context* c = Find(g_contexts.FindId(
      [dc](const Context& k) { return k.window == WindowId(dc) && IsOffscreenCurrent(k.surface); }));
  if (!c) return false;
  FinishOffscreen(c->surface);
  return true;
}

void* egl_GetGLProcAddress(const char* name) { return egl_GetProcAddress(name); }
bool egl_SetSwapInterval(DCHandle, int) { return false; }
std::optional<int> egl_GetSwapInterval(DCHandle) { return std::nullopt; }

}  // namespace platform::headless
