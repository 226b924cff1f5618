// raw-wayland-cube: the reference for cube-demo's start on Wayland, written
// against libwayland, wayland-egl and EGL directly: what the demo's form
// needs to show its first frame (an xdg_toplevel of 416 x 367 with a grey
// buffer, a 290 x 290 subsurface at 8, 8 with a wl_egl_window and a legacy
// GL context on it, the demo's frame drawn and swapped), then frames on its
// own 10 ms clock until the toplevel is closed or the compositor goes away.
#include <EGL/egl.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <wayland-egl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "bench/raw_demo_frame.h"
#include "xdg-shell-client-protocol.h"

namespace {
wl_compositor* g_compositor = nullptr;
wl_subcompositor* g_subcompositor = nullptr;
wl_shm* g_shm = nullptr;
xdg_wm_base* g_base = nullptr;
bool g_configured = false, g_closed = false;

void Ping(void*, xdg_wm_base* base, uint32_t serial) { xdg_wm_base_pong(base, serial); }
const xdg_wm_base_listener kBase = {Ping};

void Global(void*, wl_registry* r, uint32_t name, const char* iface, uint32_t) {
  if (!std::strcmp(iface, wl_compositor_interface.name))
    g_compositor = static_cast<wl_compositor*>(wl_registry_bind(r, name, &wl_compositor_interface, 4));
  else if (!std::strcmp(iface, wl_subcompositor_interface.name))
    g_subcompositor = static_cast<wl_subcompositor*>(wl_registry_bind(r, name, &wl_subcompositor_interface, 1));
  else if (!std::strcmp(iface, wl_shm_interface.name))
    g_shm = static_cast<wl_shm*>(wl_registry_bind(r, name, &wl_shm_interface, 1));
  else if (!std::strcmp(iface, xdg_wm_base_interface.name)) {
    g_base = static_cast<xdg_wm_base*>(wl_registry_bind(r, name, &xdg_wm_base_interface, 1));
    xdg_wm_base_add_listener(g_base, &kBase, nullptr);
  }
}
void GlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistry = {Global, GlobalRemove};

void SurfaceConfigure(void*, xdg_surface* s, uint32_t serial) {
  xdg_surface_ack_configure(s, serial);
  g_configured = true;
}
const xdg_surface_listener kSurface = {SurfaceConfigure};
void TopConfigure(void*, xdg_toplevel*, int32_t, int32_t, wl_array*) {}
void TopClose(void*, xdg_toplevel*) { g_closed = true; }
void TopBounds(void*, xdg_toplevel*, int32_t, int32_t) {}
void TopCaps(void*, xdg_toplevel*, wl_array*) {}
const xdg_toplevel_listener kTop = {TopConfigure, TopClose, TopBounds, TopCaps};

wl_buffer* Grey(int w, int h) {
  size_t size = size_t(w) * size_t(h) * 4;
  int fd = memfd_create("raw", MFD_CLOEXEC);
  if (fd < 0 || ftruncate(fd, off_t(size)) != 0) return nullptr;
  auto* p = static_cast<uint32_t*>(mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
  std::fill_n(p, size / 4, 0xFFF0F0F0u);
  munmap(p, size);
  wl_shm_pool* pool = wl_shm_create_pool(g_shm, fd, int(size));
  wl_buffer* b = wl_shm_pool_create_buffer(pool, 0, w, h, w * 4, WL_SHM_FORMAT_XRGB8888);
  wl_shm_pool_destroy(pool);
  close(fd);
  return b;
}
}  // namespace

int main() {
  wl_display* d = wl_display_connect(nullptr);
  if (!d) {
    std::fprintf(stderr, "raw-wayland-cube: no compositor\n");
    return 1;
  }
  wl_registry* registry = wl_display_get_registry(d);
  wl_registry_add_listener(registry, &kRegistry, nullptr);
  wl_display_roundtrip(d);
  if (!g_compositor || !g_subcompositor || !g_shm || !g_base) return 1;

  wl_surface* form = wl_compositor_create_surface(g_compositor);
  xdg_surface* xs = xdg_wm_base_get_xdg_surface(g_base, form);
  xdg_surface_add_listener(xs, &kSurface, nullptr);
  xdg_toplevel* top = xdg_surface_get_toplevel(xs);
  xdg_toplevel_add_listener(top, &kTop, nullptr);
  xdg_toplevel_set_title(top, "Form1");
  wl_surface_commit(form);
  wl_surface* view = wl_compositor_create_surface(g_compositor);
  wl_subsurface* sub = wl_subcompositor_get_subsurface(g_subcompositor, view, form);
  wl_subsurface_set_position(sub, 8, 8);
  wl_subsurface_set_desync(sub);

  EGLDisplay ed = eglGetDisplay(reinterpret_cast<EGLNativeDisplayType>(d));
  if (!eglInitialize(ed, nullptr, nullptr)) return 1;
  const EGLint want[] = {EGL_SURFACE_TYPE, EGL_WINDOW_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_RED_SIZE, 8,
                         EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_DEPTH_SIZE, 24, EGL_NONE};
  EGLConfig config;
  EGLint n = 0;
  if (!eglChooseConfig(ed, want, &config, 1, &n) || n < 1) return 1;
  eglBindAPI(EGL_OPENGL_API);
  EGLContext ctx = eglCreateContext(ed, config, EGL_NO_CONTEXT, nullptr);
  wl_egl_window* ew = wl_egl_window_create(view, 290, 290);
  EGLSurface es = eglCreateWindowSurface(ed, config, reinterpret_cast<EGLNativeWindowType>(ew), nullptr);
  if (ctx == EGL_NO_CONTEXT || es == EGL_NO_SURFACE) return 1;

  while (!g_configured)
    if (wl_display_dispatch(d) < 0) return 1;
  wl_buffer* grey = Grey(416, 367);
  wl_surface_attach(form, grey, 0, 0);
  wl_surface_damage(form, 0, 0, 416, 367);
  wl_surface_commit(form);

  eglMakeCurrent(ed, es, es, ctx);
  eglSwapInterval(ed, 0);
  for (int angle = 45; !g_closed; angle = (angle + 1) % 360) {
    RawDemoFrame(290, angle);
    eglSwapBuffers(ed, es);
    wl_display_flush(d);
    pollfd fd{wl_display_get_fd(d), POLLIN, 0};
    if (poll(&fd, 1, 10) > 0 && wl_display_dispatch(d) < 0) return 1;
    wl_display_dispatch_pending(d);
  }
  return 0;
}
