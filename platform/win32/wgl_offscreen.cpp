// Offscreen drawing on WGL: a pbuffer (WGL_ARB_pbuffer) with an OpenGL
// context of its own, double-buffered RGBA 8-8-8-8 with a 24-bit depth
// buffer: the legacy context, or one of a version, profile and debug flag
// through WGL_ARB_create_context (an OpenGL ES one as wgl_context.cpp makes
// it), on a format with the samples
// (WGL_ARB_multisample), stencil and alpha bits asked for (or the nearest
// below), sRGB-capable (WGL_ARB/EXT_framebuffer_sRGB) when asked for and
// offered. Frames are drawn into and read from its back buffer, which is
// never swapped.
//
// Needs: WGL_ARB_pixel_format and WGL_ARB_pbuffer, looked up with a legacy
// context on a hidden window of its own class (never shown, no events of
// ours); that window's DC then makes the pbuffers. No Open: the class is
// registered with the first surface and kept. A pbuffer was chosen over a
// framebuffer object in a window's context because it draws the very pixels
// a window does (under Wine on Mesa a framebuffer object's frame of the demo
// differed from the window's in a pixel or two: an edge pixel, a channel one
// step apart); under Wine a single-buffered pbuffer with alpha fails with an
// X error, a double-buffered one does not.
// A surface asked to share with a window context of ours shares its objects
// (wglShareLists for the legacy context, the share argument of
// WGL_ARB_create_context for the others). A resize makes a new pbuffer for
// the same context, so GL objects an application made survive.
#include <string>
#include <vector>

#include "platform/backend_shared.h"
#include "platform/handle_table.h"
#include "platform/seam.h"
#include "platform/win32/win32_internal.h"

#include <GL/gl.h>
#include <GL/wglext.h>

namespace platform {
namespace {
using namespace win32;

// The pbuffer entry points, found with a context current.
struct PbufferCalls {
  PFNWGLCREATEPBUFFERARBPROC create = nullptr;
  PFNWGLGETPBUFFERDCARBPROC getDC = nullptr;
  PFNWGLRELEASEPBUFFERDCARBPROC releaseDC = nullptr;
  PFNWGLDESTROYPBUFFERARBPROC destroy = nullptr;
};

struct Offscreen {
  HWND window = nullptr;  // hidden; its DC makes the pbuffers
  HDC windowDC = nullptr;
  PbufferCalls calls;  // found with the window's context, as the pbuffers need
  int format = 0;
  HPBUFFERARB pbuffer = nullptr;
  HDC dc = nullptr;  // the pbuffer's
  HGLRC context = nullptr;
  int width = 0, height = 0;
  // What the format offers, read while the window's context is current
  // (the extension's entry points need one); srgb only when asked for.
  OffscreenOptions got;
};

std::string g_lastError;
// The surfaces by id: a stale or foreign id finds none.
HandleTable<Offscreen, OffscreenId> g_surfaces;

std::string Size(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

LPCWSTR WindowClass() {
  static ATOM atom = 0;
  if (!atom) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_OWNDC;
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"oglview offscreen";
    atom = RegisterClassExW(&wc);
    if (!atom)
      throw Error("WGL: RegisterClassEx failed for the offscreen window: " + win32_ErrorText(GetLastError()));
  }
  return reinterpret_cast<LPCWSTR>(static_cast<uintptr_t>(atom));
}

// The context current before a call that binds another, put back after.
class KeepCurrent {
 public:
  KeepCurrent() : dc_(wglGetCurrentDC()), rc_(wglGetCurrentContext()) {}
  ~KeepCurrent() {
    if (wglGetCurrentContext() != rc_ || wglGetCurrentDC() != dc_) wglMakeCurrent(dc_, rc_);
  }
  KeepCurrent(const KeepCurrent&) = delete;
  KeepCurrent& operator=(const KeepCurrent&) = delete;

 private:
  HDC dc_;
  HGLRC rc_;
};

// A legacy context, current, on the hidden window: what the extensions'
// entry points are found with. Deleted with the object.
class WindowContext {
 public:
  explicit WindowContext(Offscreen& s) {
    s.window = CreateWindowExW(0, WindowClass(), L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    if (!s.window)
      throw Error("WGL: CreateWindowEx failed for the offscreen window: " + win32_ErrorText(GetLastError()));
    s.windowDC = ::GetDC(s.window);
    if (std::string why = wgl_SetHiddenWindowFormat(s.windowDC, "the offscreen window"); !why.empty())
      throw Error("WGL: " + why);
    rc_ = wglCreateContext(s.windowDC);
    if (!rc_) throw Error("WGL: wglCreateContext failed for the offscreen window: " + win32_ErrorText(GetLastError()));
    if (!wglMakeCurrent(s.windowDC, rc_))
      throw Error("WGL: wglMakeCurrent failed for the offscreen window: " + win32_ErrorText(GetLastError()));
  }
  ~WindowContext() {
    if (!rc_) return;
    if (wglGetCurrentContext() == rc_) wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(rc_);
  }
  WindowContext(const WindowContext&) = delete;
  WindowContext& operator=(const WindowContext&) = delete;

 private:
  HGLRC rc_ = nullptr;
};

// The pbuffer entry points; raises when the driver lacks what is needed.
PbufferCalls FindPbufferCalls(HDC dc, const WglExtensions& ext) {
  auto getString = reinterpret_cast<PFNWGLGETEXTENSIONSSTRINGARBPROC>(
      reinterpret_cast<void*>(wglGetProcAddress("wglGetExtensionsStringARB")));
  const char* list = getString ? getString(dc) : nullptr;
  if (!ext.pixelFormat) throw Error("WGL: cannot render offscreen: the driver offers no WGL_ARB_pixel_format");
  if (!list || !ListHasWord(list, "WGL_ARB_pbuffer"))
    throw Error("WGL: cannot render offscreen: the driver offers no WGL_ARB_pbuffer");
  PbufferCalls c;
  c.create = reinterpret_cast<PFNWGLCREATEPBUFFERARBPROC>(
      reinterpret_cast<void*>(wglGetProcAddress("wglCreatePbufferARB")));
  c.getDC = reinterpret_cast<PFNWGLGETPBUFFERDCARBPROC>(
      reinterpret_cast<void*>(wglGetProcAddress("wglGetPbufferDCARB")));
  c.releaseDC = reinterpret_cast<PFNWGLRELEASEPBUFFERDCARBPROC>(
      reinterpret_cast<void*>(wglGetProcAddress("wglReleasePbufferDCARB")));
  c.destroy = reinterpret_cast<PFNWGLDESTROYPBUFFERARBPROC>(
      reinterpret_cast<void*>(wglGetProcAddress("wglDestroyPbufferARB")));
  if (!c.create || !c.getDC || !c.releaseDC || !c.destroy)
    throw Error("WGL: cannot render offscreen: WGL_ARB_pbuffer is offered without its entry points");
  return c;
}

// What format offers of the options, read from the driver.
OffscreenOptions DescribeFormat(HDC dc, const WglExtensions& ext, int format) {
  auto attrib = reinterpret_cast<PFNWGLGETPIXELFORMATATTRIBIVARBPROC>(ext.getPixelFormatAttribiv);
  auto get = [&](int name) {
    int value = 0;
    return attrib(dc, format, 0, 1, &name, &value) ? value : 0;
  };
  OffscreenOptions got;
  got.samples = ext.multisample ? get(WGL_SAMPLES_ARB) : 0;
  got.stencilBits = get(WGL_STENCIL_BITS_ARB);
  got.alphaBits = get(WGL_ALPHA_BITS_ARB);
  got.srgb = ext.srgb && get(WGL_FRAMEBUFFER_SRGB_CAPABLE_ARB);
  return got;
}

// How far a format's value misses a request: 0 when it has at least as many
// (stencil, alpha bits), else the bits it lacks.
int Shortfall(int have, int asked) { return have >= asked ? 0 : asked - have; }

// The pbuffer format for options, among the RGBA8 ones with depth in the
// driver's order: the most samples at or below the request, then the fewest
// stencil and alpha bits missing, then sRGB-capable when asked for; ties go
// to the first. With nothing asked that is the first format without samples.
int ChooseFormat(HDC dc, const WglExtensions& ext, const OffscreenOptions& options) {
  auto choose = reinterpret_cast<PFNWGLCHOOSEPIXELFORMATARBPROC>(ext.choosePixelFormat);
  const int wanted[] = {WGL_DRAW_TO_PBUFFER_ARB, GL_TRUE, WGL_SUPPORT_OPENGL_ARB, GL_TRUE,
                        WGL_DOUBLE_BUFFER_ARB, GL_TRUE, WGL_PIXEL_TYPE_ARB, WGL_TYPE_RGBA_ARB,
                        WGL_RED_BITS_ARB, 8, WGL_GREEN_BITS_ARB, 8, WGL_BLUE_BITS_ARB, 8,
                        WGL_ALPHA_BITS_ARB, 8, WGL_DEPTH_BITS_ARB, 24, 0};
  std::vector<int> formats(512);
  UINT count = 0;
  if (!choose(dc, wanted, nullptr, UINT(formats.size()), formats.data(), &count) || count == 0)
    throw Error("WGL: wglChoosePixelFormatARB found no RGBA8 pbuffer format with a depth buffer");
  formats.resize(count < formats.size() ? count : formats.size());
  int chosen = 0, bestSamples = -1, bestShort = 0;
  bool bestSrgb = false;
  for (int format : formats) {
    OffscreenOptions got = DescribeFormat(dc, ext, format);
    if (got.samples > (options.samples > 0 ? options.samples : 0)) continue;
    int shortfall = Shortfall(got.stencilBits, options.stencilBits) + Shortfall(got.alphaBits, options.alphaBits);
    bool srgb = options.srgb && got.srgb;
    if (got.samples > bestSamples || (got.samples == bestSamples && shortfall < bestShort) ||
        (got.samples == bestSamples && shortfall == bestShort && srgb && !bestSrgb)) {
      chosen = format;
      bestSamples = got.samples;
      bestShort = shortfall;
      bestSrgb = srgb;
    }
  }
  if (!chosen) throw Error("WGL: wglChoosePixelFormatARB found no RGBA8 pbuffer format without samples");
  return chosen;
}

// A pbuffer of s's format and its DC; raises naming the call that failed.
void MakePbuffer(Offscreen& s, int width, int height, HPBUFFERARB& pbuffer, HDC& dc) {
  const int none[] = {0};
  pbuffer = s.calls.create(s.windowDC, s.format, width, height, none);
  if (!pbuffer)
    throw Error("WGL: wglCreatePbufferARB failed for a " + Size(width, height) + " surface: " +
                win32_ErrorText(GetLastError()));
  dc = s.calls.getDC(pbuffer);
  if (!dc) {
    std::string why = win32_ErrorText(GetLastError());
    s.calls.destroy(pbuffer);
    pbuffer = nullptr;
    throw Error("WGL: wglGetPbufferDCARB failed: " + why);
  }
}

void ReleasePbuffer(Offscreen& s, HPBUFFERARB pbuffer, HDC dc) {
  if (!pbuffer) return;
  if (dc) s.calls.releaseDC(pbuffer, dc);
  s.calls.destroy(pbuffer);
}

// The context for request on the pbuffer; null with g_lastError set when the
// driver refuses it or cannot take such a request.
HGLRC MakeContext(Offscreen& s, const ContextRequest& request, const WglExtensions& ext) {
  HGLRC share = nullptr;
  std::string why;
  if (request.shareWith) {
    share = static_cast<HGLRC>(ActiveBackend().contexts->offscreenShareContext(request.shareWith, why));
    if (!share) {
      g_lastError = "WGL: no " + DescribeContextRequest(request) + ": " + why;
      return nullptr;
    }
  }
  if (request.major == 0 && request.minor == 0 && request.profile == ContextProfile::compatibility &&
      request.api == ContextAPI::openGL && !request.debug) {
    HGLRC rc = wglCreateContext(s.dc);
    if (!rc) throw Error("WGL: wglCreateContext failed for the pbuffer: " + win32_ErrorText(GetLastError()));
    if (share && !wglShareLists(share, rc)) {
      g_lastError = "WGL: no " + DescribeContextRequest(request) + ": wglShareLists failed (" +
                    win32_ErrorText(GetLastError()) + ")";
      wglDeleteContext(rc);
      return nullptr;
    }
    return rc;
  }
  HGLRC rc = wgl_CreateVersionedContext(s.dc, share, request, ext, why);
  if (!rc) g_lastError = "WGL: no " + DescribeContextRequest(request) + ": " + why;
  return rc;
}

// Frees everything s holds, leaving no context current.
void Release(Offscreen& s) {
  if (wglGetCurrentContext()) wglMakeCurrent(nullptr, nullptr);
  if (s.context) wglDeleteContext(s.context);
  ReleasePbuffer(s, s.pbuffer, s.dc);
  if (s.window) ::DestroyWindow(s.window);  // CS_OWNDC: its DC goes with it
}

Offscreen* Get(OffscreenId handle) { return g_surfaces.Find(handle); }

}  // namespace

std::string LastOffscreenError() { return g_lastError; }

OffscreenOptions DescribeOffscreen(OffscreenId handle) {
  Offscreen* s = Get(handle);
  if (!s) return {};
  return s->got;
}

OffscreenId CreateOffscreen(int width, int height, const OffscreenOptions& options,
                              const ContextRequest& request) {
  g_lastError.clear();
  if (width <= 0 || height <= 0) throw Error("WGL: cannot create a " + Size(width, height) + " surface");
  KeepCurrent keep;
  Offscreen s;
  try {
    WindowContext lookup(s);
    WglExtensions ext = wgl_ReadExtensions(s.windowDC);
    s.calls = FindPbufferCalls(s.windowDC, ext);
    s.format = ChooseFormat(s.windowDC, ext, options);
    s.got = DescribeFormat(s.windowDC, ext, s.format);
    s.got.srgb = s.got.srgb && options.srgb;
    MakePbuffer(s, width, height, s.pbuffer, s.dc);
    s.width = width;
    s.height = height;
    s.context = MakeContext(s, request, ext);
  } catch (...) {
    Release(s);
    throw;
  }
  if (!s.context) {
    Release(s);
    return 0;
  }
  try {
    return g_surfaces.Add(s);
  } catch (...) {
    Release(s);
    throw;
  }
}

void ResizeOffscreen(OffscreenId handle, int width, int height) {
  Offscreen* s = Get(handle);
  if (!s) throw Error("WGL: cannot resize offscreen surface " + DescribeHandle(handle) + ": there is no such surface");
  if (s->width == width && s->height == height) return;
  if (width <= 0 || height <= 0) throw Error("WGL: cannot resize a surface to " + Size(width, height));
  // The new pbuffer is made with the surface's context current, as the
  // extension's entry points may need; the surface ends unbound, another
  // context current before is bound again.
  HDC previousDC = wglGetCurrentDC();
  HGLRC previous = wglGetCurrentContext();
  auto restore = [&] {
    if (previous && previous != s->context) wglMakeCurrent(previousDC, previous);
    else wglMakeCurrent(nullptr, nullptr);
  };
  HPBUFFERARB pbuffer = nullptr;
  HDC dc = nullptr;
  try {
    if (!wglMakeCurrent(s->dc, s->context))
      throw Error("WGL: wglMakeCurrent failed for the offscreen context: " + win32_ErrorText(GetLastError()));
    MakePbuffer(*s, width, height, pbuffer, dc);
  } catch (...) {
    restore();
    throw;
  }
  wglMakeCurrent(nullptr, nullptr);
  ReleasePbuffer(*s, s->pbuffer, s->dc);
  s->pbuffer = pbuffer;
  s->dc = dc;
  s->width = width;
  s->height = height;
  restore();
}

void DestroyOffscreen(OffscreenId handle) {
  std::optional<Offscreen> s = g_surfaces.Take(handle);
  if (!s) return;
  // Another context current before stays current.
  HDC dc = wglGetCurrentDC();
  HGLRC rc = wglGetCurrentContext();
  Release(*s);
  if (rc && rc != s->context) wglMakeCurrent(dc, rc);
}

// 0 unbinds; a stale or foreign id is refused and changes nothing.
bool MakeOffscreenCurrent(OffscreenId handle) {
  if (!handle) return !wglGetCurrentContext() || wglMakeCurrent(nullptr, nullptr);
  Offscreen* s = Get(handle);
  return s && wglMakeCurrent(s->dc, s->context);
}

bool IsOffscreenCurrent(OffscreenId handle) {
  Offscreen* s = Get(handle);
  return s && wglGetCurrentContext() == s->context && wglGetCurrentDC() == s->dc;
}

void FinishOffscreen(OffscreenId handle) {
  if (IsOffscreenCurrent(handle)) glFinish();
}

}  // namespace platform
