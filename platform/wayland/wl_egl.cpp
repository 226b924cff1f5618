// GL drawing on Wayland through EGL: the EGL configurations that draw into
// windows as numbered formats, the choice of the closest one to a surface
// request, each window's wl_egl_window and EGL surface (made when it is first
// bound, in pixels at the window's scale), contexts (legacy ones, or of a
// version, profile and debug flag through EGL_KHR_create_context or EGL
// 1.5, sharing objects with another of ours), and swaps paced by frame
// callbacks.
//
// Pacing: Mesa's own throttling is off (swap interval 0), so a swap never
// blocks the loop. A window shows at most one frame a frame callback: while
// the last one's callback is still out, or while the window cannot be seen
// (hidden, or its top-level window not yet configured), ReadyToDraw says no
// (the view skips its paint) and a frame drawn all the same is not swapped;
// the window gets an expose when the callback comes or it is shown, so that
// its latest state is drawn then. A window nobody sees gets no callbacks and
// so draws nothing more.
//
// After a lost compositor (wl_State().lost) EGL and the driver are left
// alone, as the X11 backend leaves GLX: no unbind, no destroyed surface,
// context or display. The driver's objects (the EGL display, contexts,
// window surfaces and the wl_egl_windows they draw into) are kept, reachable,
// for the process's end, which follows (the loop ends the program after a
// loss); our own records are freed.
// Lacks: palettes (RGBA only), the accumulation buffer and stereo.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <wayland-egl.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <tuple>
#include <vector>

#include "platform/backend_shared.h"
#include "platform/handle_table.h"
#include "platform/wayland/wl_internal.h"

namespace platform::wl {
namespace {

struct Context {
  EGLContext context = EGL_NO_CONTEXT;
  int format = 0;
};

struct Egl {
  EGLDisplay display = EGL_NO_DISPLAY;
  bool tried = false;
  int version = 0;  // 15 for 1.5
  std::vector<EGLConfig> formats;  // formats[0] is format 1
  HandleTable<Context, RCHandle> contexts;  // by id: a stale or foreign one finds none
  RCHandle current = 0;
  std::string lastError;
  struct Choice {
    SurfaceRequest request;
    int format = 0;
  };
  std::vector<Choice> choices;
};
Egl g_egl;

// What a lost connection leaves to EGL, kept for the process's end (see above).
std::vector<const void*>& Abandoned() {
  static std::vector<const void*> kept;
  return kept;
}
bool Lost() { return wl_State().lost; }

std::string ErrorName(EGLint error) {
  char text[32];
  std::snprintf(text, sizeof text, "EGL error 0x%04x", unsigned(error));
  switch (error) {
    case EGL_BAD_ALLOC: return "EGL_BAD_ALLOC";
    case EGL_BAD_ATTRIBUTE: return "EGL_BAD_ATTRIBUTE";
    case EGL_BAD_CONFIG: return "EGL_BAD_CONFIG";
    case EGL_BAD_CONTEXT: return "EGL_BAD_CONTEXT";
    case EGL_BAD_MATCH: return "EGL_BAD_MATCH";
    case EGL_BAD_NATIVE_WINDOW: return "EGL_BAD_NATIVE_WINDOW";
    case EGL_BAD_SURFACE: return "EGL_BAD_SURFACE";
    default: return text;
  }
}

bool HasExtension(const char* name) {
  const char* list = eglQueryString(g_egl.display, EGL_EXTENSIONS);
  return list && ListHasWord(list, name);
}

bool SupportsColorspace() { return g_egl.version >= 15 || HasExtension("EGL_KHR_gl_colorspace"); }

EGLint Attrib(EGLConfig config, EGLint attribute) {
  EGLint value = 0;
  eglGetConfigAttrib(g_egl.display, config, attribute, &value);
  return value;
}

// The EGL display on our connection and its window configurations, once.
bool Load() {
  if (g_egl.tried) return g_egl.display != EGL_NO_DISPLAY;
  g_egl.tried = true;
  wl_display* native = wl_State().display;
  if (!native) return false;
  auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  EGLDisplay display = getPlatformDisplay ? getPlatformDisplay(EGL_PLATFORM_WAYLAND_KHR, native, nullptr)
                                          : eglGetDisplay(reinterpret_cast<EGLNativeDisplayType>(native));
  EGLint major = 0, minor = 0;
  if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
    std::fprintf(stderr, "EGL: cannot use the Wayland display: %s\n", ErrorName(eglGetError()).c_str());
    return false;
  }
  g_egl.display = display;
  g_egl.version = major * 10 + minor;
  EGLint count = 0;
  eglGetConfigs(display, nullptr, 0, &count);
  std::vector<EGLConfig> all(size_t(std::max(count, 0)));
  if (count > 0) eglGetConfigs(display, all.data(), count, &count);
  all.resize(size_t(std::max(count, 0)));
  for (EGLConfig config : all)
    if ((Attrib(config, EGL_SURFACE_TYPE) & EGL_WINDOW_BIT) && (Attrib(config, EGL_RENDERABLE_TYPE) & EGL_OPENGL_BIT) &&
        Attrib(config, EGL_COLOR_BUFFER_TYPE) == EGL_RGB_BUFFER && Attrib(config, EGL_RED_SIZE) > 0)
      g_egl.formats.push_back(config);
  return true;
}

EGLConfig ConfigOf(int format) {
  if (!Load() || format < 1 || format > int(g_egl.formats.size())) return nullptr;
  return g_egl.formats[size_t(format - 1)];
}

int SamplesOf(EGLConfig config) {
  return Attrib(config, EGL_SAMPLE_BUFFERS) > 0 ? Attrib(config, EGL_SAMPLES) : 0;
}

SurfaceFormat Describe(EGLConfig config) {
  SurfaceFormat d;
  d.gl = d.doubleBuffer = true;
  d.redBits = Attrib(config, EGL_RED_SIZE);
  d.greenBits = Attrib(config, EGL_GREEN_SIZE);
  d.blueBits = Attrib(config, EGL_BLUE_SIZE);
  d.alphaBits = Attrib(config, EGL_ALPHA_SIZE);
  d.blueShift = 0;
  d.greenShift = d.blueBits;
  d.redShift = d.blueBits + d.greenBits;
  d.alphaShift = d.alphaBits ? d.redShift + d.redBits : 0;
  d.colorBits = Attrib(config, EGL_BUFFER_SIZE);
  d.depthBits = Attrib(config, EGL_DEPTH_SIZE);
  d.stencilBits = Attrib(config, EGL_STENCIL_SIZE);
  d.samples = SamplesOf(config);
  d.srgb = SupportsColorspace();  // any window surface can be made sRGB
  return d;
}

int Distance(int have, int want) { return have >= want ? have - want : 2 * (want - have); }
int SampleDistance(int have, int want) { return have <= want ? want - have : 1000 + have; }

// Ranks the configurations as the X11 backend ranks visuals: asked-for
// stencil and alpha buffers first, then (with options) samples, then colour
// and depth sizes, then the stencil size, then the format number.
int Rank(const SurfaceRequest& want, bool options) {
  std::vector<size_t> candidates;
  for (size_t i = 0; i < g_egl.formats.size(); ++i) candidates.push_back(i);
  auto attr = [](size_t i, EGLint attribute) { return Attrib(g_egl.formats[i], attribute); };
  auto keepBest = [&](auto key) {
    std::vector<size_t> best;
    decltype(key(0)) bestKey{};
    for (size_t i : candidates) {
      auto k = key(i);
      if (best.empty() || k < bestKey) {
        best.assign(1, i);
        bestKey = k;
      } else if (k == bestKey) {
        best.push_back(i);
      }
    }
    candidates.swap(best);
  };
  keepBest([&](size_t i) {
    return std::make_tuple(int(want.stencilBits > 0 && attr(i, EGL_STENCIL_SIZE) == 0),
                           int(want.alphaBits > 0 && attr(i, EGL_ALPHA_SIZE) == 0));
  });
  if (options) keepBest([&](size_t i) { return SampleDistance(SamplesOf(g_egl.formats[i]), want.samples); });
  keepBest([&](size_t i) {
    return std::make_tuple(Distance(attr(i, EGL_BUFFER_SIZE), want.colorBits) +
                               Distance(attr(i, EGL_ALPHA_SIZE), want.alphaBits),
                           Distance(attr(i, EGL_DEPTH_SIZE), want.depthBits));
  });
  keepBest([&](size_t i) { return Distance(attr(i, EGL_STENCIL_SIZE), want.stencilBits); });
  return candidates.empty() ? 0 : int(candidates.front()) + 1;
}

Context* ContextOf(RCHandle rc) { return g_egl.contexts.Find(rc); }

WindowRecord* WindowOf(WindowId window) { return wl_FindWindow(window); }

// The window's EGL surface, made on first use; false when it cannot be.
bool EnsureSurface(WindowRecord& record) {
  if (record.eglSurface) return true;
  EGLConfig config = ConfigOf(record.pixelFormat);
  if (!config) return false;
  int w = wl_PixelSize(record, record.width), h = wl_PixelSize(record, record.height);
  record.eglWindow = wl_egl_window_create(record.surface, w, h);
  if (!record.eglWindow) return false;
  record.eglWidth = w;
  record.eglHeight = h;
  EGLSurface surface = EGL_NO_SURFACE;
  if (record.srgb && SupportsColorspace()) {
    const EGLint srgb[] = {EGL_GL_COLORSPACE, EGL_GL_COLORSPACE_SRGB, EGL_NONE};
    surface = eglCreateWindowSurface(g_egl.display, config, reinterpret_cast<EGLNativeWindowType>(record.eglWindow), srgb);
  }
  if (surface == EGL_NO_SURFACE)
    surface = eglCreateWindowSurface(g_egl.display, config, reinterpret_cast<EGLNativeWindowType>(record.eglWindow), nullptr);
  if (surface == EGL_NO_SURFACE) {
    std::fprintf(stderr, "EGL: cannot make a window surface: %s\n", ErrorName(eglGetError()).c_str());
    wl_egl_window_destroy(record.eglWindow);
    record.eglWindow = nullptr;
    return false;
  }
  record.eglSurface = surface;
  wl_surface_set_buffer_scale(record.surface, record.bufferScale);
  return true;
}

void FrameDone(void* data, wl_callback* callback, uint32_t) {
  wl_callback_destroy(callback);
  WindowRecord* record = wl_FindWindow(*static_cast<WindowId*>(data));
  if (!record || record->frameCallback != callback) return;
  record->frameCallback = nullptr;
  if (record->frameOwed && wl_CanShow(*record)) {
    record->frameOwed = false;
    wl_QueueExpose(*record);
  }
}
const wl_callback_listener kFrameListener = {FrameDone};

}  // namespace

void wl_DestroyEglSurface(WindowRecord& record) {
  if (Lost()) {
    if (record.eglSurface) Abandoned().push_back(record.eglSurface);
    if (record.eglWindow) Abandoned().push_back(record.eglWindow);
  } else if (record.eglSurface) {
    if (g_egl.current && eglGetCurrentSurface(EGL_DRAW) == record.eglSurface) {
      eglMakeCurrent(g_egl.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
      g_egl.current = 0;
    }
    eglDestroySurface(g_egl.display, record.eglSurface);
  }
  if (record.eglWindow && !Lost()) wl_egl_window_destroy(record.eglWindow);
  record.eglSurface = nullptr;
  record.eglWindow = nullptr;
}

void wl_ResizeEglWindow(WindowRecord& record) {
  if (!record.eglWindow || Lost()) return;
  int w = wl_PixelSize(record, record.width), h = wl_PixelSize(record, record.height);
  if (w == record.eglWidth && h == record.eglHeight) return;
  wl_egl_window_resize(record.eglWindow, w, h, 0, 0);
  record.eglWidth = w;
  record.eglHeight = h;
}

void wl_CloseEgl() {
  if (g_egl.display != EGL_NO_DISPLAY && Lost()) {
    Abandoned().push_back(g_egl.display);
    for (RCHandle id : g_egl.contexts.Ids())
      if (std::optional<Context> c = g_egl.contexts.Take(id)) Abandoned().push_back(c->context);
  } else if (g_egl.display != EGL_NO_DISPLAY) {
    eglMakeCurrent(g_egl.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    for (RCHandle id : g_egl.contexts.Ids())
      if (std::optional<Context> c = g_egl.contexts.Take(id)) eglDestroyContext(g_egl.display, c->context);
    // Mesa's Wayland display holds proxies of the connection: it goes first.
    eglTerminate(g_egl.display);
  }
  g_egl = Egl{};
}

}  // namespace platform::wl

namespace platform::wl {

bool wl_ReadyToDraw(WindowId window) {
  WindowRecord* record = WindowOf(window);
  if (!record || wl_State().lost) return false;
  if (wl_CanShow(*record) && !record->frameCallback) return true;
  record->frameOwed = true;
  return false;
}

// Configurations are RGBA only: an indexed request is ranked as one.
int egl_ChooseFormat(const SurfaceRequest& want) {
  if (!Load() || g_egl.formats.empty()) return 0;
  if (want.indexed) return Rank(want, false);
  for (const Egl::Choice& c : g_egl.choices)
    if (c.request == want) return c.format;
  int format = Rank(want, want.samples != 0 || want.srgb);
  g_egl.choices.push_back({want, format});
  return format;
}

// No indexed screens: the first configuration stands for the screen.
SurfaceFormat egl_ScreenFormat() {
  EGLConfig config = ConfigOf(1);
  return config ? Describe(config) : SurfaceFormat{};
}

std::optional<SurfaceFormat> egl_WindowSurface(WindowId window) {
  WindowRecord* record = WindowOf(window);
  if (!record || !record->surfaceRequested) return std::nullopt;
  EGLConfig config = ConfigOf(record->pixelFormat);
  return config ? Describe(config) : SurfaceFormat{};
}

RCHandle egl_CreateContext(WindowId window, const ContextRequest& request) {
  g_egl.lastError.clear();
  if (Lost()) {
    g_egl.lastError = "EGL: no " + DescribeContextRequest(request) + ": the connection to the compositor is lost";
    return 0;
  }
  WindowRecord* record = WindowOf(window);
  EGLConfig config = record ? ConfigOf(record->pixelFormat) : nullptr;
  if (!config) {
    g_egl.lastError = "EGL: no " + DescribeContextRequest(request) + ": the window has no GL surface";
    return 0;
  }
  if (!eglBindAPI(EGL_OPENGL_API)) {
    g_egl.lastError = "EGL: desktop OpenGL is not available: " + ErrorName(eglGetError());
    return 0;
  }
  EGLContext share = EGL_NO_CONTEXT;
  if (request.shareWith) {
    Context* other = ContextOf(request.shareWith);
    if (!other) {
      g_egl.lastError = "EGL: no " + DescribeContextRequest(request) + ": the context to share with is not ours";
      return 0;
    }
    share = other->context;
  }
  std::vector<EGLint> attribs;
  bool legacy = request.major == 0 && request.minor == 0 && !request.debug;
  if (!legacy) {
    if (g_egl.version < 15 && !HasExtension("EGL_KHR_create_context")) {
      g_egl.lastError = "EGL: no " + DescribeContextRequest(request) +
                        ": the driver offers neither EGL 1.5 nor EGL_KHR_create_context";
      return 0;
    }
    if (request.major != 0 || request.minor != 0) {
      attribs.insert(attribs.end(), {EGL_CONTEXT_MAJOR_VERSION_KHR, request.major, EGL_CONTEXT_MINOR_VERSION_KHR,
                                     request.minor});
      if (request.major * 10 + request.minor >= 32)
        attribs.insert(attribs.end(), {EGL_CONTEXT_OPENGL_PROFILE_MASK_KHR,
                                       request.profile == ContextProfile::core
                                           ? EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT_KHR
                                           : EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT_KHR});
    }
    if (request.debug) attribs.insert(attribs.end(), {EGL_CONTEXT_FLAGS_KHR, EGL_CONTEXT_OPENGL_DEBUG_BIT_KHR});
  }
  attribs.push_back(EGL_NONE);
  EGLContext context = eglCreateContext(g_egl.display, config, share, attribs.data());
  if (context == EGL_NO_CONTEXT) {
    g_egl.lastError = "EGL: no " + DescribeContextRequest(request) + ": the driver refused it (" +
                      ErrorName(eglGetError()) + ")";
    return 0;
  }
  try {
    return g_egl.contexts.Add({context, record->pixelFormat});
  } catch (...) {
    eglDestroyContext(g_egl.display, context);
    throw;
  }
}

std::string egl_LastContextError() { return g_egl.lastError; }

bool egl_DeleteContext(RCHandle rc) {
  std::optional<Context> c = g_egl.contexts.Take(rc);
  if (!c) return false;
  if (Lost()) {
    Abandoned().push_back(c->context);
    if (g_egl.current == rc) g_egl.current = 0;
    return true;
  }
  if (g_egl.current == rc) {
    eglMakeCurrent(g_egl.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    g_egl.current = 0;
  }
  eglDestroyContext(g_egl.display, c->context);
  return true;
}

bool egl_MakeCurrent(WindowId window, RCHandle rc) {
  if (!window && !rc) {
    if (Lost()) {
      g_egl.current = 0;
      return true;
    }
    if (Context* current = ContextOf(g_egl.current); current && eglGetCurrentContext() == current->context)
      eglMakeCurrent(g_egl.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    g_egl.current = 0;
    return true;
  }
  WindowRecord* record = WindowOf(window);
  Context* c = ContextOf(rc);
  // Nothing binds to a surface of a compositor that went away.
  if (!record || !c || wl_State().lost || c->format != record->pixelFormat || !EnsureSurface(*record)) return false;
  EGLSurface surface = static_cast<EGLSurface>(record->eglSurface);
  if (!eglMakeCurrent(g_egl.display, surface, surface, c->context)) return false;
  // The frame callbacks pace the swaps (see above), never the driver.
  eglSwapInterval(g_egl.display, 0);
  g_egl.current = rc;
  return true;
}

RCHandle egl_GetCurrentContext() {
  if (Lost()) return ContextOf(g_egl.current) ? g_egl.current : 0;  // our own record: EGL is left alone
  EGLContext bound = eglGetCurrentContext();
  if (bound == EGL_NO_CONTEXT) return 0;
  Context* current = ContextOf(g_egl.current);
  return current && bound == current->context ? g_egl.current : kOtherContext;
}

bool egl_SwapBuffers(WindowId window) {
  WindowRecord* record = WindowOf(window);
  if (!record || !record->eglSurface || wl_State().lost) return false;
  if (!wl_CanShow(*record) || record->frameCallback) {
    record->frameOwed = true;
    return true;
  }
  record->frameCallback = wl_surface_frame(record->surface);
  wl_callback_add_listener(record->frameCallback, &kFrameListener, &record->id);
  bool ok = eglSwapBuffers(g_egl.display, static_cast<EGLSurface>(record->eglSurface));
  wl_FlushDisplay();
  return ok;
}

void* egl_GetGLProcAddress(const char* name) { return reinterpret_cast<void*>(eglGetProcAddress(name)); }

// Frames follow the compositor's frame callbacks: one a frame, which is what
// an interval of 1 asks for. No other interval can be had.
bool egl_SetSwapInterval(WindowId window, int interval) { return WindowOf(window) && interval == 1; }

std::optional<int> egl_GetSwapInterval(WindowId window) {
  if (!WindowOf(window)) return std::nullopt;
  return 1;
}

}  // namespace platform::wl
