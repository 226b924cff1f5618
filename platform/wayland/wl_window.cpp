// Wayland windows: top-level windows as xdg_toplevels (decorated by the
// compositor through xdg-decoration, or by libdecor where the compositor
// offers no decorations), child windows as subsurfaces of their parent's
// surface, their buffers at the window's scale, and the configure, close and
// scale events they get.
//
// A window without GL shows a shared-memory buffer of its background colour
// (transparent without one), so that the windows inside it show too; a
// window made with a surface request shows what EGL swaps into it (wl_egl.cpp).
// A shown child is a desynchronized subsurface, so that a view's frames
// show as they are swapped. Wayland lets no client place its top-level
// windows: their x and y stay what the program set. Lacks: minimized and
// maximized states (the compositor's to keep), popups.
#include <fcntl.h>
#include <libdecor.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-egl.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "fractional-scale-v1-client-protocol.h"
#include "platform/wayland/wl_internal.h"
#include "viewporter-client-protocol.h"
#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace platform::wl {

namespace {

WindowRecord* TopLevelOf(WindowRecord* record) {
  while (record && !record->topLevel) record = wl_FindWindow(record->parent);
  return record;
}

// ---- Shared-memory buffers ------------------------------------------------

void DestroyShm(ShmBuffer& shm) {
  if (shm.buffer) wl_buffer_destroy(shm.buffer);
  shm = {};
}

// A buffer of width x height pixels, all argb (premultiplied).
ShmBuffer MakeShm(int width, int height, uint32_t argb) {
  ShmBuffer out;
  size_t stride = size_t(width) * 4, size = stride * size_t(height);
  int fd = memfd_create("oglview-shm", MFD_CLOEXEC);
  if (fd < 0) throw Error(std::string("Wayland: cannot make a shared-memory buffer: ") + std::strerror(errno));
  if (ftruncate(fd, off_t(size)) != 0) {
    close(fd);
    throw Error(std::string("Wayland: cannot size a shared-memory buffer: ") + std::strerror(errno));
  }
  void* data = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (data == MAP_FAILED) {
    close(fd);
    throw Error(std::string("Wayland: cannot map a shared-memory buffer: ") + std::strerror(errno));
  }
  std::fill_n(static_cast<uint32_t*>(data), size / 4, argb);
  munmap(data, size);
  wl_shm_pool* pool = wl_shm_create_pool(wl_State().shm, fd, int32_t(size));
  bool opaque = (argb >> 24) == 0xFF;
  out.buffer = wl_shm_pool_create_buffer(pool, 0, width, height, int32_t(stride),
                                         opaque ? WL_SHM_FORMAT_XRGB8888 : WL_SHM_FORMAT_ARGB8888);
  wl_shm_pool_destroy(pool);
  close(fd);
  out.width = width;
  out.height = height;
  out.argb = argb;
  return out;
}

// The scale state of a surface: the integer buffer scale, or (fractional) a
// viewport from the buffer's pixels onto the logical size.
void ApplySurfaceScale(WindowRecord& record) {
  double scale = wl_WindowScale(record);
  if (record.viewport) {
    if (std::floor(scale) != scale)
      wp_viewport_set_destination(record.viewport, record.width, record.height);
    else
      wp_viewport_set_destination(record.viewport, -1, -1);
  }
  record.bufferScale = std::floor(scale) == scale ? int(scale) : 1;
  wl_surface_set_buffer_scale(record.surface, record.bufferScale);
}

// Attaches the window's background buffer at its size and scale.
void ShowBackground(WindowRecord& record) {
  int w = wl_PixelSize(record, record.width), h = wl_PixelSize(record, record.height);
  uint32_t argb = record.background ? 0xFF000000u | *record.background : 0;
  if (record.shm.width != w || record.shm.height != h || record.shm.argb != argb || !record.shm.buffer) {
    DestroyShm(record.shm);
    record.shm = MakeShm(w, h, argb);
  }
  ApplySurfaceScale(record);
  wl_surface_attach(record.surface, record.shm.buffer, 0, 0);
  if (wl_State().compositorVersion >= 4)
    wl_surface_damage_buffer(record.surface, 0, 0, w, h);
  else
    wl_surface_damage(record.surface, 0, 0, record.width, record.height);
  wl_surface_commit(record.surface);
}

// The window's buffers after its size or scale changed.
void Refresh(WindowRecord& record) {
  record.appliedScale = wl_WindowScale(record);
  if (record.pixelFormat) {
    ApplySurfaceScale(record);
    wl_ResizeEglWindow(record);
  } else if (wl_CanShow(record)) {
    ShowBackground(record);
  }
}

// ---- Surfaces ----------------------------------------------------------------

void SurfaceEnter(void*, wl_surface* surface, wl_output* output) {
  WindowRecord* record = wl_FindSurface(surface);
  if (!record) return;
  if (std::find(record->outputs.begin(), record->outputs.end(), output) == record->outputs.end())
    record->outputs.push_back(output);
  wl_ScaleChanged(*record);
}
void SurfaceLeave(void*, wl_surface* surface, wl_output* output) {
  WindowRecord* record = wl_FindSurface(surface);
  if (!record) return;
  std::erase(record->outputs, output);
  wl_ScaleChanged(*record);
}
const wl_surface_listener kSurfaceListener = {SurfaceEnter, SurfaceLeave};

void PreferredScale(void* data, wp_fractional_scale_v1*, uint32_t scale) {
  WindowRecord* record = wl_FindWindow(*static_cast<WindowId*>(data));
  if (!record) return;
  record->scale120 = scale;
  wl_ScaleChanged(*record);
}
const wp_fractional_scale_v1_listener kFractionalListener = {PreferredScale};

// ---- Top-level windows ------------------------------------------------------

void QueueConfigure(const WindowRecord& record) {
  Event ev;
  ev.type = EventType::configure;
  ev.window = record.id;
  ev.x = record.x;
  ev.y = record.y;
  ev.width = record.width;
  ev.height = record.height;
  wl_State().queue.push_back(ev);
}

// The compositor's configure, acknowledged: the new size (0 x 0 leaves it to
// us) and, on the first one since the window was shown, its first buffer.
void Configured(WindowRecord& record, int width, int height) {
  bool resized = width > 0 && height > 0 && (width != record.width || height != record.height);
  if (resized) {
    record.width = width;
    record.height = height;
  }
  bool first = !record.configured;
  record.configured = true;
  ShowBackground(record);
  if (resized || first) QueueConfigure(record);
  if (first || resized) wl_QueueExposeTree(record);
}

int g_pendingWidth = 0, g_pendingHeight = 0;  // of the xdg_toplevel.configure being applied

void ToplevelConfigure(void*, xdg_toplevel*, int32_t width, int32_t height, wl_array*) {
  g_pendingWidth = width;
  g_pendingHeight = height;
}
void ToplevelClose(void* data, xdg_toplevel*) {
  Event ev;
  ev.type = EventType::closeRequest;
  ev.window = *static_cast<WindowId*>(data);
  wl_State().queue.push_back(ev);
}
void ToplevelBounds(void*, xdg_toplevel*, int32_t, int32_t) {}
void ToplevelCapabilities(void*, xdg_toplevel*, wl_array*) {}
const xdg_toplevel_listener kToplevelListener = {ToplevelConfigure, ToplevelClose, ToplevelBounds,
                                                 ToplevelCapabilities};

void XdgSurfaceConfigure(void* data, xdg_surface* surface, uint32_t serial) {
  xdg_surface_ack_configure(surface, serial);
  if (WindowRecord* record = wl_FindWindow(*static_cast<WindowId*>(data)))
    Configured(*record, g_pendingWidth, g_pendingHeight);
  g_pendingWidth = g_pendingHeight = 0;
}
const xdg_surface_listener kXdgSurfaceListener = {XdgSurfaceConfigure};

void DecorationConfigure(void*, zxdg_toplevel_decoration_v1*, uint32_t) {}
const zxdg_toplevel_decoration_v1_listener kDecorationListener = {DecorationConfigure};

void FrameConfigure(libdecor_frame* frame, libdecor_configuration* configuration, void* data) {
  WindowRecord* record = wl_FindWindow(*static_cast<WindowId*>(data));
  if (!record) return;
  int width = 0, height = 0;
  if (!libdecor_configuration_get_content_size(configuration, frame, &width, &height)) {
    width = record->width;
    height = record->height;
  }
  libdecor_state* state = libdecor_state_new(width, height);
  libdecor_frame_commit(frame, state, configuration);
  libdecor_state_free(state);
  Configured(*record, width, height);
}
void FrameClose(libdecor_frame*, void* data) { ToplevelClose(data, nullptr); }
void FrameCommit(libdecor_frame*, void* data) {
  if (WindowRecord* record = wl_FindWindow(*static_cast<WindowId*>(data))) wl_surface_commit(record->surface);
}
void FrameDismissPopup(libdecor_frame*, const char*, void*) {}
libdecor_frame_interface kFrameInterface = [] {
  libdecor_frame_interface i{};
  i.configure = FrameConfigure;
  i.close = FrameClose;
  i.commit = FrameCommit;
  i.dismiss_popup = FrameDismissPopup;
  return i;
}();

// The id lives in the map's node, which stays put: the listeners get its address.
void* IdOf(WindowRecord& record) { return &record.id; }

void MapTopLevel(WindowRecord& record) {
  State& s = wl_State();
  record.configured = false;
  const char* app = program_invocation_short_name;
  if (s.decor) {
    record.frame = libdecor_decorate(s.decor, record.surface, &kFrameInterface, IdOf(record));
    libdecor_frame_set_title(record.frame, record.caption.c_str());
    libdecor_frame_set_app_id(record.frame, app);
    libdecor_frame_map(record.frame);
  } else {
    record.xdgSurface = xdg_wm_base_get_xdg_surface(s.wmBase, record.surface);
    xdg_surface_add_listener(record.xdgSurface, &kXdgSurfaceListener, IdOf(record));
    record.toplevel = xdg_surface_get_toplevel(record.xdgSurface);
    xdg_toplevel_add_listener(record.toplevel, &kToplevelListener, IdOf(record));
    xdg_toplevel_set_title(record.toplevel, record.caption.c_str());
    xdg_toplevel_set_app_id(record.toplevel, app);
    if (s.decorationManager) {
      record.decoration = zxdg_decoration_manager_v1_get_toplevel_decoration(s.decorationManager, record.toplevel);
      zxdg_toplevel_decoration_v1_add_listener(record.decoration, &kDecorationListener, nullptr);
      zxdg_toplevel_decoration_v1_set_mode(record.decoration, ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
    }
    // The first commit has no buffer: the compositor answers with a configure.
    wl_surface_commit(record.surface);
  }
}

void UnmapTopLevel(WindowRecord& record) {
  if (record.frame) libdecor_frame_unref(record.frame);
  if (record.decoration) zxdg_toplevel_decoration_v1_destroy(record.decoration);
  if (record.toplevel) xdg_toplevel_destroy(record.toplevel);
  if (record.xdgSurface) xdg_surface_destroy(record.xdgSurface);
  record.frame = nullptr;
  record.decoration = nullptr;
  record.toplevel = nullptr;
  record.xdgSurface = nullptr;
  record.configured = false;
  wl_surface_attach(record.surface, nullptr, 0, 0);
  wl_surface_commit(record.surface);
}

// ---- Child windows ----------------------------------------------------------

void CommitParent(const WindowRecord& record) {
  if (WindowRecord* parent = wl_FindWindow(record.parent)) wl_surface_commit(parent->surface);
}

void MapChild(WindowRecord& record) {
  State& s = wl_State();
  WindowRecord* parent = wl_FindWindow(record.parent);
  if (!parent || record.subsurface) return;
  record.subsurface = wl_subcompositor_get_subsurface(s.subcompositor, record.surface, parent->surface);
  wl_subsurface_set_position(record.subsurface, record.x, record.y);
  wl_subsurface_set_desync(record.subsurface);
  if (!record.pixelFormat && wl_CanShow(record)) ShowBackground(record);
  CommitParent(record);
  if (wl_CanShow(record)) wl_QueueExposeTree(record);
}

// A destroyed subsurface is unmapped at once, whatever buffer it holds.
void UnmapChild(WindowRecord& record) {
  if (!record.subsurface) return;
  wl_subsurface_destroy(record.subsurface);
  record.subsurface = nullptr;
  CommitParent(record);
}

bool Shown(const WindowRecord& record) { return record.visible; }

void DestroyRecord(WindowId id) {
  State& s = wl_State();
  WindowRecord* record = wl_FindWindow(id);
  if (!record) return;
  for (WindowId child : std::vector<WindowId>(record->children)) DestroyRecord(child);
  wl_DestroyEglSurface(*record);
  if (record->frameCallback) wl_callback_destroy(record->frameCallback);
  if (record->topLevel) {
    if (record->frame) libdecor_frame_unref(record->frame);
    if (record->decoration) zxdg_toplevel_decoration_v1_destroy(record->decoration);
    if (record->toplevel) xdg_toplevel_destroy(record->toplevel);
    if (record->xdgSurface) xdg_surface_destroy(record->xdgSurface);
  }
  if (record->subsurface) wl_subsurface_destroy(record->subsurface);
  if (record->fractional) wp_fractional_scale_v1_destroy(record->fractional);
  if (record->viewport) wp_viewport_destroy(record->viewport);
  DestroyShm(record->shm);
  s.surfaces.erase(record->surface);
  wl_surface_destroy(record->surface);
  if (WindowRecord* parent = wl_FindWindow(record->parent)) std::erase(parent->children, id);
  wl_ForgetWindowInput(id);
  std::erase_if(s.queue, [id](const Event& ev) { return ev.window == id; });
  s.windows.Remove(id);
}

}  // namespace

double wl_WindowScale(const WindowRecord& record) {
  const WindowRecord* top = &record;
  while (top && !top->topLevel) top = wl_FindWindow(top->parent);
  if (!top) top = &record;
  if (top->scale120) return top->scale120 / 120.0;
  int scale = 0;
  for (wl_output* output : top->outputs) {
    auto it = wl_State().outputs.find(output);
    if (it != wl_State().outputs.end()) scale = std::max(scale, it->second);
  }
  // Before the compositor says where the window is: the largest output's.
  if (!scale)
    for (auto& [output, factor] : wl_State().outputs) scale = std::max(scale, factor);
  return scale ? scale : 1;
}

int wl_PixelSize(const WindowRecord& record, int logical) {
  return std::max(1, int(std::lround(logical * wl_WindowScale(record))));
}

void wl_ScaleChanged(WindowRecord& record) {
  WindowRecord* top = TopLevelOf(&record);
  if (!top || top->appliedScale == wl_WindowScale(*top)) return;
  // The whole tree follows its top-level window's scale.
  std::vector<WindowRecord*> pending{top};
  while (!pending.empty()) {
    WindowRecord* r = pending.back();
    pending.pop_back();
    Refresh(*r);
    for (WindowId child : r->children)
      if (WindowRecord* c = wl_FindWindow(child)) pending.push_back(c);
  }
  if (wl_CanShow(*top)) wl_QueueExposeTree(*top);
}

bool wl_CanShow(const WindowRecord& record) {
  const WindowRecord* r = &record;
  while (r) {
    if (!Shown(*r)) return false;
    if (r->topLevel) return r->configured;
    if (!r->subsurface) return false;
    r = wl_FindWindow(r->parent);
  }
  return false;
}

void wl_QueueExpose(const WindowRecord& record) {
  Event ev;
  ev.type = EventType::expose;
  ev.window = record.id;
  ev.width = record.width;
  ev.height = record.height;
  wl_State().queue.push_back(ev);
}

void wl_QueueExposeTree(const WindowRecord& record) {
  wl_QueueExpose(record);
  for (WindowId child : record.children)
    if (WindowRecord* c = wl_FindWindow(child); c && Shown(*c)) wl_QueueExposeTree(*c);
}

void wl_DestroyAllWindows() {
  State& s = wl_State();
  std::vector<WindowId> tops;
  for (WindowId id : s.windows.Ids())
    if (!wl_FindWindow(wl_FindWindow(id)->parent)) tops.push_back(id);
  for (WindowId id : tops) DestroyRecord(id);
}

}  // namespace platform::wl

namespace platform::wl {

WindowId wl_CreateWindow(const WindowRequest& params, const std::optional<SurfaceRequest>& surface) {
  State& s = wl_State();
  wl_Display();
  WindowRecord* parent = nullptr;
  if (params.parent && !(parent = wl_FindWindow(params.parent)))
    throw Error("Wayland: cannot create a window: its parent " + DescribeHandle(params.parent) + " does not exist");
  WindowId id = s.windows.Add(WindowRecord{});
  WindowRecord& record = *s.windows.Find(id);
  record.id = id;
  record.parent = params.parent;
  record.topLevel = !params.parent;
  record.x = params.x;
  record.y = params.y;
  record.width = std::max(1, params.width);
  record.height = std::max(1, params.height);
  record.visible = params.visible;
  record.caption = params.caption;
  record.background = params.background;
  record.surface = wl_compositor_create_surface(s.compositor);
  s.surfaces[record.surface] = id;
  wl_surface_add_listener(record.surface, &kSurfaceListener, nullptr);
  if (record.topLevel && s.fractionalManager && s.viewporter) {
    record.fractional = wp_fractional_scale_manager_v1_get_fractional_scale(s.fractionalManager, record.surface);
    wp_fractional_scale_v1_add_listener(record.fractional, &kFractionalListener, IdOf(record));
  }
  if (s.viewporter) record.viewport = wp_viewporter_get_viewport(s.viewporter, record.surface);
  record.appliedScale = wl_WindowScale(record);
  if (parent) parent->children.push_back(id);
  ApplySurfaceScale(record);
  if (surface) {
    record.surfaceRequested = true;
    record.pixelFormat = egl_ChooseFormat(*surface);
    record.srgb = surface->srgb;
  }
  if (Shown(record)) {
    if (record.topLevel)
      MapTopLevel(record);
    else
      MapChild(record);
  }
  return id;
}

void wl_DestroyWindow(WindowId window) { DestroyRecord(window); }

void wl_ShowWindow(WindowId window, bool visible) {
  WindowRecord* record = wl_FindWindow(window);
  if (!record || Shown(*record) == visible) return;
  record->visible = visible;
  if (record->topLevel) {
    if (visible)
      MapTopLevel(*record);
    else
      UnmapTopLevel(*record);
  } else if (visible) {
    MapChild(*record);
  } else {
    UnmapChild(*record);
  }
}

void wl_SetWindowBounds(WindowId window, int x, int y, int width, int height) {
  WindowRecord* record = wl_FindWindow(window);
  if (!record) return;
  width = std::max(1, width);
  height = std::max(1, height);
  bool resized = width != record->width || height != record->height;
  record->x = x;
  record->y = y;
  record->width = width;
  record->height = height;
  if (record->subsurface) {
    wl_subsurface_set_position(record->subsurface, x, y);
    CommitParent(*record);
  }
  if (resized) {
    Refresh(*record);
    if (wl_CanShow(*record)) wl_QueueExpose(*record);
  }
  QueueConfigure(*record);
}

void wl_SetWindowTitle(WindowId window, const std::string& title) {
  WindowRecord* record = wl_FindWindow(window);
  if (!record) return;
  record->caption = title;
  if (record->toplevel) xdg_toplevel_set_title(record->toplevel, title.c_str());
  if (record->frame) libdecor_frame_set_title(record->frame, title.c_str());
}

double wl_ScaleOfWindow(WindowId window) {
  WindowRecord* record = wl_FindWindow(window);
  return record ? wl_WindowScale(*record) : 1;
}

}  // namespace platform::wl

namespace platform::wl {

// A Wayland surface is no window another client can examine.
uintptr_t wl_NativeWindow(WindowId) { return 0; }
WindowId wl_WindowOfNative(uintptr_t) { return 0; }

}  // namespace platform::wl
