// GL drawing on Wayland through the EGL layer (platform/egl/): the EGL
// display on our connection, its configurations that draw into windows as
// numbered formats (the closest to a surface request chosen as egl_config.h
// ranks them), each window's wl_egl_window and EGL window surface (made when
// it is first bound, in pixels at the window's scale, sRGB where asked and
// offered), contexts made by the layer from the context request (desktop
// OpenGL or OpenGL ES, sharing objects with another of ours) and kept by id,
// and swaps paced by frame callbacks.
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

#include <cstdio>
#include <vector>

#include "platform/backend_shared.h"
#include "platform/egl/egl_config.h"
#include "platform/egl/egl_context.h"
#include "platform/handle_table.h"
#include "platform/wayland/wl_internal.h"

namespace platform::wl {
namespace {

struct Context {
  egl::Context context;
  int format = 0;
};

struct Egl {
  std::optional<egl::Display> display;
  bool tried = false;
  std::vector<EGLConfig> formats;  // formats[0] is format 1
  HandleTable<Context, ContextId> contexts;  // by id: a stale or foreign one finds none
  ContextId current = 0;
  std::string lastError;
  // Why EGL cannot draw on the connection ("the Wayland display:
  // EGL_BAD_DISPLAY"); empty while it can or has not been tried.
  std::string unusable;
  struct Choice {
    SurfaceRequest request;
    int format = 0;
  };
  std::vector<Choice> choices;
};
Egl g_egl;

// What a lost connection leaves to EGL, kept for the process's end (see
// above): never destroyed, so that it is still reachable when the leak
// check runs at exit.
std::vector<const void*>& Abandoned() {
  static auto* kept = new std::vector<const void*>;
  return *kept;
}
bool Lost() { return wl_State().lost; }

// The EGL display on our connection and its window configurations, once.
bool Load() {
  if (g_egl.tried) return g_egl.display.has_value();
  g_egl.tried = true;
  wl_display* native = wl_State().display;
  if (!native) return false;
  g_egl.display = egl::OpenPlatformDisplay(EGL_PLATFORM_WAYLAND_KHR, native, "the Wayland display", g_egl.unusable);
  if (!g_egl.display) return false;
  g_egl.formats = egl::WindowConfigs(*g_egl.display);
  if (g_egl.formats.empty()) g_egl.unusable = "the Wayland display: no configuration draws into windows";
  return true;
}

EGLConfig ConfigOf(int format) {
  if (!Load() || format < 1 || format > int(g_egl.formats.size())) return nullptr;
  return g_egl.formats[size_t(format - 1)];
}

Context* ContextOf(ContextId rc) { return g_egl.contexts.Find(rc); }

WindowRecord* WindowOf(WindowId window) { return wl_FindWindow(window); }

// The window's EGL surface, made on first use; false when it cannot be.
bool EnsureSurface(WindowRecord& record) {
  if (record.eglSurface) return true;
  EGLConfig config = ConfigOf(record.pixelFormat);
  if (!config) return false;
  const egl::Display& display = *g_egl.display;
  int w = wl_PixelSize(record, record.width), h = wl_PixelSize(record, record.height);
  record.eglWindow = wl_egl_window_create(record.surface, w, h);
  if (!record.eglWindow) return false;
  record.eglWidth = w;
  record.eglHeight = h;
  auto native = reinterpret_cast<EGLNativeWindowType>(record.eglWindow);
  EGLSurface surface = EGL_NO_SURFACE;
  if (record.srgb && display.SupportsColorspace()) {
    const EGLint srgb[] = {EGL_GL_COLORSPACE, EGL_GL_COLORSPACE_SRGB, EGL_NONE};
    surface = eglCreateWindowSurface(display.handle, config, native, srgb);
  }
  if (surface == EGL_NO_SURFACE) surface = eglCreateWindowSurface(display.handle, config, native, nullptr);
  if (surface == EGL_NO_SURFACE) {
    std::fprintf(stderr, "EGL: cannot make a window surface for window %s: %s\n", DescribeHandle(record.id).c_str(),
                 egl::LastErrorName().c_str());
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
    if (Context* current = ContextOf(g_egl.current); current && egl::IsCurrent(current->context, record.eglSurface)) {
      egl::Release(*g_egl.display, current->context);
      g_egl.current = 0;
    }
    eglDestroySurface(g_egl.display->handle, record.eglSurface);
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
  if (g_egl.display && Lost()) {
    Abandoned().push_back(g_egl.display->handle);
    for (ContextId id : g_egl.contexts.Ids())
      if (std::optional<Context> c = g_egl.contexts.Take(id)) Abandoned().push_back(c->context.handle);
  } else if (g_egl.display) {
    for (ContextId id : g_egl.contexts.Ids())
      if (std::optional<Context> c = g_egl.contexts.Take(id)) egl::DestroyContext(*g_egl.display, c->context);
    // Mesa's Wayland display holds proxies of the connection: it goes first.
    eglTerminate(g_egl.display->handle);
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
  if (want.indexed) return egl::RankConfigs(*g_egl.display, g_egl.formats, want, false) + 1;
  for (const Egl::Choice& c : g_egl.choices)
    if (c.request == want) return c.format;
  int format = egl::RankConfigs(*g_egl.display, g_egl.formats, want, want.samples != 0 || want.srgb) + 1;
  g_egl.choices.push_back({want, format});
  return format;
}

// No indexed screens: the first configuration stands for the screen.
SurfaceFormat egl_ScreenFormat() {
  EGLConfig config = ConfigOf(1);
  return config ? egl::Describe(*g_egl.display, config) : SurfaceFormat{};
}

std::optional<SurfaceFormat> egl_WindowSurface(WindowId window) {
  WindowRecord* record = WindowOf(window);
  if (!record || !record->surfaceRequested) return std::nullopt;
  EGLConfig config = ConfigOf(record->pixelFormat);
  return config ? egl::Describe(*g_egl.display, config) : SurfaceFormat{};
}

ContextId egl_CreateContext(WindowId window, const ContextRequest& request) {
  g_egl.lastError.clear();
  if (Lost()) {
    g_egl.lastError = "EGL: no " + DescribeContextRequest(request) + ": the connection to the compositor is lost";
    return 0;
  }
  WindowRecord* record = WindowOf(window);
  EGLConfig config = record ? ConfigOf(record->pixelFormat) : nullptr;
  if (!config) {
    g_egl.lastError = "EGL: no " + DescribeContextRequest(request) + ": window " + DescribeHandle(window) +
                      (record ? " has no GL surface" : " does not exist");
    // A window that asked for one has none because EGL cannot be had.
    if (record && record->surfaceRequested && !g_egl.unusable.empty())
      g_egl.lastError += " (EGL cannot draw on the compositor's connection: " + g_egl.unusable + ")";
    return 0;
  }
  EGLContext share = EGL_NO_CONTEXT;
  if (request.shareWith) {
    Context* other = ContextOf(request.shareWith);
    if (!other) {
      g_egl.lastError = "EGL: no " + DescribeContextRequest(request) + ": the context to share with (" +
                        DescribeHandle(request.shareWith) + ") does not exist";
      return 0;
    }
    share = other->context.handle;
  }
  std::optional<egl::Context> context = egl::CreateContext(*g_egl.display, config, request, share, g_egl.lastError);
  if (!context) return 0;
  try {
    return g_egl.contexts.Add({*context, record->pixelFormat});
  } catch (...) {
    egl::DestroyContext(*g_egl.display, *context);
    throw;
  }
}

std::string egl_LastContextError() { return g_egl.lastError; }

bool egl_DeleteContext(ContextId rc) {
  std::optional<Context> c = g_egl.contexts.Take(rc);
  if (!c) return false;
  if (g_egl.current == rc) g_egl.current = 0;
  if (Lost())
    Abandoned().push_back(c->context.handle);
  else
    egl::DestroyContext(*g_egl.display, c->context);  // unbinds it first when current
  return true;
}

bool egl_MakeCurrent(WindowId window, ContextId rc) {
  if (!window && !rc) {
    if (Context* current = ContextOf(g_egl.current); current && !Lost()) egl::Release(*g_egl.display, current->context);
    g_egl.current = 0;
    return true;
  }
  WindowRecord* record = WindowOf(window);
  Context* c = ContextOf(rc);
  // Nothing binds to a surface of a compositor that went away.
  if (!record || !c || Lost() || c->format != record->pixelFormat || !EnsureSurface(*record)) return false;
  const egl::Display& display = *g_egl.display;
  if (!egl::MakeCurrent(display, c->context, static_cast<EGLSurface>(record->eglSurface))) return false;
  // The frame callbacks pace the swaps (see above), never the driver.
  eglSwapInterval(display.handle, 0);
  g_egl.current = rc;
  return true;
}

ContextId egl_GetCurrentContext() {
  Context* current = ContextOf(g_egl.current);
  if (Lost()) return current ? g_egl.current : 0;  // our own record: EGL is left alone
  if (current && egl::IsCurrent(current->context)) return g_egl.current;
  return egl::AnyContextCurrent() ? kOtherContext : 0;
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
  // The swap goes to the current context of the API bound: its context's.
  if (Context* current = ContextOf(g_egl.current)) eglBindAPI(current->context.api);
  bool ok = eglSwapBuffers(g_egl.display->handle, static_cast<EGLSurface>(record->eglSurface));
  wl_FlushDisplay();
  return ok;
}

void* egl_GetGLProcAddress(const char* name) { return reinterpret_cast<void*>(eglGetProcAddress(name)); }

// Offscreen surfaces are pbuffers on the EGL layer's offscreen display;
// Mesa's Wayland display offers no pbuffer configurations, and a context
// shares objects only with contexts of its own display: a surface sharing
// with one of ours is refused rather than made apart.
void* egl_OffscreenShareContext(ContextId rc, std::string& why) {
  why = "the context to share with (" + DescribeHandle(rc) + ") " +
        (ContextOf(rc) ? "is on the compositor's EGL display, which has no pbuffers for offscreen surfaces, and "
                         "offscreen surfaces on their own display share no objects with it"
                       : "does not exist");
  return nullptr;
}

// Frames follow the compositor's frame callbacks: one a frame, which is what
// an interval of 1 asks for. No other interval can be had.
bool egl_SetSwapInterval(WindowId window, int interval) { return WindowOf(window) && interval == 1; }

std::optional<int> egl_GetSwapInterval(WindowId window) {
  if (!WindowOf(window)) return std::nullopt;
  return 1;
}

}  // namespace platform::wl
