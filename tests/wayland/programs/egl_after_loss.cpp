// egl-after-loss: an LD_PRELOAD library that watches a Wayland client for
// calls into EGL and the driver once its compositor connection has failed:
// every eglMakeCurrent, eglDestroySurface, eglDestroyContext, eglTerminate,
// eglReleaseThread, eglSwapBuffers, wl_egl_window_destroy and
// wl_egl_window_resize made after the connection of the process's
// wl_display_connect failed appends "NAME after the loss" to the file that
// EGL_AFTER_LOSS_LOG names. The connection has failed once it is in error
// (wl_display_get_error) or once a read, dispatch, roundtrip or flush on it
// failed other than for EAGAIN (a flush that meets a closed socket leaves
// no error on the display); wl_display_disconnect appends "disconnect
// failed" or "disconnect intact", so a test can tell the loss was seen.
#include <EGL/egl.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

struct wl_egl_window;

namespace {
wl_display* g_display = nullptr;
bool g_failed = false;  // a call on the connection failed, or it was disconnected in error

template <typename Fn>
Fn Real(const char* name) {
  return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

void Note(const char* text) {
  static int fd = [] {
    const char* path = std::getenv("EGL_AFTER_LOSS_LOG");
    return path ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
  }();
  if (fd < 0) return;
  size_t n = std::strlen(text);
  if (write(fd, text, n) != ssize_t(n)) {
    // A full disk loses the note; the test then misses a line it wants.
  }
}

bool Lost() {
  static auto getError = Real<int (*)(wl_display*)>("wl_display_get_error");
  return g_failed || (g_display && getError && getError(g_display) != 0);
}

// A call on the connection returned result: notes a failure.
int Checked(wl_display* display, int result) {
  if (result < 0 && errno != EAGAIN && display == g_display) g_failed = true;
  return result;
}

void Watch(const char* name) {
  if (!Lost()) return;
  char line[96];
  std::snprintf(line, sizeof line, "%s after the loss\n", name);
  Note(line);
}
}  // namespace

extern "C" {

wl_display* wl_display_connect(const char* name) {
  static auto real = Real<wl_display* (*)(const char*)>("wl_display_connect");
  wl_display* display = real ? real(name) : nullptr;
  if (display && !g_display) g_display = display;
  return display;
}

void wl_display_disconnect(wl_display* display) {
  static auto real = Real<void (*)(wl_display*)>("wl_display_disconnect");
  if (display == g_display) {
    g_failed = Lost();
    Note(g_failed ? "disconnect failed\n" : "disconnect intact\n");
    g_display = nullptr;
  }
  if (real) real(display);
}

int wl_display_flush(wl_display* display) {
  static auto real = Real<int (*)(wl_display*)>("wl_display_flush");
  return Checked(display, real ? real(display) : -1);
}

int wl_display_dispatch(wl_display* display) {
  static auto real = Real<int (*)(wl_display*)>("wl_display_dispatch");
  return Checked(display, real ? real(display) : -1);
}

int wl_display_dispatch_pending(wl_display* display) {
  static auto real = Real<int (*)(wl_display*)>("wl_display_dispatch_pending");
  return Checked(display, real ? real(display) : -1);
}

int wl_display_read_events(wl_display* display) {
  static auto real = Real<int (*)(wl_display*)>("wl_display_read_events");
  return Checked(display, real ? real(display) : -1);
}

int wl_display_roundtrip(wl_display* display) {
  static auto real = Real<int (*)(wl_display*)>("wl_display_roundtrip");
  return Checked(display, real ? real(display) : -1);
}

int wl_display_dispatch_queue(wl_display* display, wl_event_queue* queue) {
  static auto real = Real<int (*)(wl_display*, wl_event_queue*)>("wl_display_dispatch_queue");
  return Checked(display, real ? real(display, queue) : -1);
}

int wl_display_dispatch_queue_pending(wl_display* display, wl_event_queue* queue) {
  static auto real = Real<int (*)(wl_display*, wl_event_queue*)>("wl_display_dispatch_queue_pending");
  return Checked(display, real ? real(display, queue) : -1);
}

int wl_display_roundtrip_queue(wl_display* display, wl_event_queue* queue) {
  static auto real = Real<int (*)(wl_display*, wl_event_queue*)>("wl_display_roundtrip_queue");
  return Checked(display, real ? real(display, queue) : -1);
}

EGLBoolean eglMakeCurrent(EGLDisplay d, EGLSurface draw, EGLSurface read, EGLContext c) {
  static auto real = Real<EGLBoolean (*)(EGLDisplay, EGLSurface, EGLSurface, EGLContext)>("eglMakeCurrent");
  Watch("eglMakeCurrent");
  return real ? real(d, draw, read, c) : EGL_FALSE;
}

EGLBoolean eglDestroySurface(EGLDisplay d, EGLSurface s) {
  static auto real = Real<EGLBoolean (*)(EGLDisplay, EGLSurface)>("eglDestroySurface");
  Watch("eglDestroySurface");
  return real ? real(d, s) : EGL_FALSE;
}

EGLBoolean eglDestroyContext(EGLDisplay d, EGLContext c) {
  static auto real = Real<EGLBoolean (*)(EGLDisplay, EGLContext)>("eglDestroyContext");
  Watch("eglDestroyContext");
  return real ? real(d, c) : EGL_FALSE;
}

EGLBoolean eglTerminate(EGLDisplay d) {
  static auto real = Real<EGLBoolean (*)(EGLDisplay)>("eglTerminate");
  Watch("eglTerminate");
  return real ? real(d) : EGL_FALSE;
}

EGLBoolean eglReleaseThread() {
  static auto real = Real<EGLBoolean (*)()>("eglReleaseThread");
  Watch("eglReleaseThread");
  return real ? real() : EGL_FALSE;
}

EGLBoolean eglSwapBuffers(EGLDisplay d, EGLSurface s) {
  static auto real = Real<EGLBoolean (*)(EGLDisplay, EGLSurface)>("eglSwapBuffers");
  Watch("eglSwapBuffers");
  return real ? real(d, s) : EGL_FALSE;
}

void wl_egl_window_destroy(wl_egl_window* window) {
  static auto real = Real<void (*)(wl_egl_window*)>("wl_egl_window_destroy");
  Watch("wl_egl_window_destroy");
  if (real) real(window);
}

void wl_egl_window_resize(wl_egl_window* window, int width, int height, int dx, int dy) {
  static auto real = Real<void (*)(wl_egl_window*, int, int, int, int)>("wl_egl_window_resize");
  Watch("wl_egl_window_resize");
  if (real) real(window, width, height, dx, dy);
}

}  // extern "C"
