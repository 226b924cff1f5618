// Wayland connection: opening it (the compositor WAYLAND_DISPLAY names),
// binding the globals the backend uses, closing it, and ending
// saying once, when the compositor goes away, that the connection is lost
// (then nothing more is asked of it, as the X11 backend does for a lost
// server). Open ignores SIGPIPE unless the program
// handles it, so that a write to a compositor that went away fails and is
// reported instead of ending the process first.
#include <libdecor.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fractional-scale-v1-client-protocol.h"
#include "platform/backend_shared.h"
#include "platform/wayland/wl_internal.h"
#include "viewporter-client-protocol.h"
#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace platform::wl {

namespace {
State g_state;

void OutputGeometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, const char*,
                    int32_t) {}
void OutputMode(void*, wl_output*, uint32_t, int32_t, int32_t, int32_t) {}
void OutputDone(void*, wl_output*) {}
void OutputText(void*, wl_output*, const char*) {}
void OutputScale(void*, wl_output* output, int32_t factor) {
  g_state.outputs[output] = factor > 0 ? factor : 1;
  for (WindowId id : g_state.windows.Ids())
    if (WindowRecord* record = wl_FindWindow(id))
      for (wl_output* o : record->outputs)
        if (o == output) wl_ScaleChanged(*record);
}
const wl_output_listener kOutputListener = {OutputGeometry, OutputMode, OutputDone, OutputScale, OutputText,
                                           OutputText};

void WmBasePing(void*, xdg_wm_base* base, uint32_t serial) { xdg_wm_base_pong(base, serial); }
const xdg_wm_base_listener kWmBaseListener = {WmBasePing};

void Global(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
  State& s = g_state;
  std::string_view what = interface;
  if (what == wl_compositor_interface.name) {
    s.compositorVersion = std::min<uint32_t>(version, 4);
    s.compositor = static_cast<wl_compositor*>(
        wl_registry_bind(registry, name, &wl_compositor_interface, s.compositorVersion));
  } else if (what == wl_subcompositor_interface.name) {
    s.subcompositor = static_cast<wl_subcompositor*>(wl_registry_bind(registry, name, &wl_subcompositor_interface, 1));
  } else if (what == wl_shm_interface.name) {
    s.shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  } else if (what == xdg_wm_base_interface.name) {
    s.wmBase = static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
    xdg_wm_base_add_listener(s.wmBase, &kWmBaseListener, nullptr);
  } else if (what == zxdg_decoration_manager_v1_interface.name) {
    s.decorationManager = static_cast<zxdg_decoration_manager_v1*>(
        wl_registry_bind(registry, name, &zxdg_decoration_manager_v1_interface, 1));
  } else if (what == wp_viewporter_interface.name) {
    s.viewporter = static_cast<wp_viewporter*>(wl_registry_bind(registry, name, &wp_viewporter_interface, 1));
  } else if (what == wp_fractional_scale_manager_v1_interface.name) {
    s.fractionalManager = static_cast<wp_fractional_scale_manager_v1*>(
        wl_registry_bind(registry, name, &wp_fractional_scale_manager_v1_interface, 1));
  } else if (what == wl_output_interface.name) {
    auto* output = static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface,
                                                            std::min<uint32_t>(version, 2)));
    s.outputs[output] = 1;
    wl_output_add_listener(output, &kOutputListener, nullptr);
  } else if (what == wl_seat_interface.name && !s.seat) {
    wl_BindSeat(registry, name, version);
  }
}
void GlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener = {Global, GlobalRemove};

void DecorError(libdecor*, libdecor_error, const char* message) {
  std::fprintf(stderr, "Wayland: libdecor: %s\n", message);
}
libdecor_interface kDecorInterface = [] {
  libdecor_interface i{};
  i.error = DecorError;
  return i;
}();

// Said once and marked: the backend reads and sends nothing from then on
// (libwayland drops requests on a connection in error), and the application
// frees its forms and ends (TApplication::Run).
void Lost() {
  if (!g_state.lost) {
    std::fprintf(stderr, "Wayland: connection to compositor %s lost\n", g_state.name.c_str());
    std::fflush(stderr);
  }
  g_state.lost = true;
  g_state.queue.clear();
  SetConnectionLost(true);
}
}  // namespace

State& wl_State() { return g_state; }

wl_display* wl_Display() {
  if (!g_state.display) throw Error("Wayland: no compositor connection is open");
  return g_state.display;
}

WindowRecord* wl_FindWindow(WindowId id) {
  return g_state.windows.Find(id);
}

WindowRecord* wl_FindSurface(wl_surface* surface) {
  if (!surface) return nullptr;
  // Other surfaces (libdecor's, the cursor's) are not ours.
  auto it = g_state.surfaces.find(surface);
  return it == g_state.surfaces.end() ? nullptr : wl_FindWindow(it->second);
}

void wl_CheckConnection(int result) {
  if (result >= 0 || !g_state.display || g_state.lost) return;
  if (errno == EAGAIN && wl_display_get_error(g_state.display) == 0) return;
  Lost();
}

void wl_FlushDisplay() {
  if (!g_state.display || g_state.lost) return;
  if (wl_display_flush(g_state.display) < 0 && errno != EAGAIN) Lost();
}

}  // namespace platform::wl

namespace platform::wl {

void wl_Open() {
  if (g_state.display) return;
  // Only a compositor that WAYLAND_DISPLAY names: without one, X11 is tried.
  const char* env = std::getenv("WAYLAND_DISPLAY");
  if (!env || !*env) throw Error("Wayland: cannot connect to a compositor: WAYLAND_DISPLAY is not set");
  std::string name = env;
  wl_display* display = wl_display_connect(name.c_str());
  if (!display)
    throw Error("Wayland: cannot connect to compositor '" + name + "': " + std::strerror(errno));
  struct sigaction pipe {};
  if (sigaction(SIGPIPE, nullptr, &pipe) == 0 && pipe.sa_handler == SIG_DFL) signal(SIGPIPE, SIG_IGN);
  g_state.display = display;
  g_state.name = "'" + name + "'";
  g_state.registry = wl_display_get_registry(display);
  wl_registry_add_listener(g_state.registry, &kRegistryListener, nullptr);
  // The globals, then what they announce on binding (seat capabilities,
  // output scales).
  wl_display_roundtrip(display);
  wl_display_roundtrip(display);
  const char* missing = !g_state.compositor      ? "wl_compositor"
                        : !g_state.subcompositor ? "wl_subcompositor"
                        : !g_state.shm           ? "wl_shm"
                        : !g_state.wmBase        ? "xdg_wm_base"
                                                 : nullptr;
  if (missing) {
    wl_Close();
    throw Error("Wayland: compositor '" + name + "' offers no " + missing);
  }
  // Without decorations from the compositor, libdecor draws them.
  if (!g_state.decorationManager) g_state.decor = libdecor_new(display, &kDecorInterface);
}

void wl_Close() {
  State& s = g_state;
  if (!s.display) return;
  wl_DestroyAllWindows();
  wl_CloseEgl();
  wl_ReleaseInput();
  if (s.decor) libdecor_unref(s.decor);
  if (s.fractionalManager) wp_fractional_scale_manager_v1_destroy(s.fractionalManager);
  if (s.viewporter) wp_viewporter_destroy(s.viewporter);
  if (s.decorationManager) zxdg_decoration_manager_v1_destroy(s.decorationManager);
  if (s.wmBase) xdg_wm_base_destroy(s.wmBase);
  for (auto& [output, scale] : s.outputs) wl_output_destroy(output);
  if (s.shm) wl_shm_destroy(s.shm);
  if (s.subcompositor) wl_subcompositor_destroy(s.subcompositor);
  if (s.compositor) wl_compositor_destroy(s.compositor);
  if (s.registry) wl_registry_destroy(s.registry);
  if (!s.lost) wl_display_flush(s.display);
  wl_display_disconnect(s.display);
  s = State{};
}

bool wl_IsOpen() { return g_state.display != nullptr; }

std::string wl_DisplayName() {
  const char* env = std::getenv("WAYLAND_DISPLAY");
  return g_state.display ? g_state.name.substr(1, g_state.name.size() - 2) : (env ? env : "");
}

void wl_Flush() { wl_FlushDisplay(); }

}  // namespace platform::wl
