// X11 display connection: opening and closing, protocol-error trapping, and
// the handler that ends the program when the connection to the server is lost.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <string>
#include <vector>
#endif

#include "platform/x11/x11_internal.h"

namespace platform::x11 {

namespace {
State g_state;
int g_trapDepth = 0;
int g_trappedError = 0;

int x11_ErrorHandler(Display* display, XErrorEvent* error) {
  if (g_trapDepth > 0) {
    if (!g_trappedError) g_trappedError = error->error_code;
    return 0;
  }
  char text[256];
  XGetErrorText(display, error->error_code, text, sizeof text);
  std::fprintf(stderr, "X11: request %d failed: %s (resource 0x%lx)\n", error->request_code, text,
               error->resourceid);
  return 0;
}

// Xlib cannot go on after a lost connection; end the process at once with a
// clear message rather than let Xlib print its own and exit.
int x11_IOErrorHandler(Display*) {
  std::fprintf(stderr, "X11: connection to display %s lost\n", g_state.name.c_str());
  std::fflush(stderr);
  _exit(1);
}
#if defined(__SANITIZE_ADDRESS__)
// Sanitizer builds only. Mesa's DRI drivers make a few once-only allocations
// that they never free, and the GL library unloads the driver when the
// display closes, so LeakSanitizer's report at exit has no module to match.
// Keep the driver loaded past XCloseDisplay and suppress leaks made inside it.
void x11_PinGLDrivers() {
  std::vector<std::string> drivers;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* out) {
        if (info->dlpi_name && std::strstr(info->dlpi_name, "_dri.so"))
          static_cast<std::vector<std::string>*>(out)->push_back(info->dlpi_name);
        return 0;
      },
      &drivers);
  for (const std::string& d : drivers) dlopen(d.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}
#else
void x11_PinGLDrivers() {}
#endif
}  // namespace

State& x11_State() { return g_state; }

Display* x11_Display() {
  if (!g_state.display) throw Error("X11: no display is open");
  return g_state.display;
}

WindowRecord* x11_FindWindow(Window window) {
  auto it = g_state.windows.find(window);
  return it == g_state.windows.end() ? nullptr : &it->second;
}

void x11_BeginErrorTrap() {
  if (g_trapDepth++ == 0) {
    XSync(g_state.display, False);
    g_trappedError = 0;
  }
}

int x11_EndErrorTrap() {
  XSync(g_state.display, False);
  int error = g_trappedError;
  if (--g_trapDepth == 0) g_trappedError = 0;
  return error;
}

}  // namespace platform::x11

namespace platform {
using namespace x11;

void Open() {
  if (g_state.display) return;
  const char* env = std::getenv("DISPLAY");
  std::string name = env ? env : "";
  if (name.empty()) throw Error("X11: cannot open display: DISPLAY is not set");
  Display* display = XOpenDisplay(name.c_str());
  if (!display) throw Error("X11: cannot open display '" + name + "'");
  XSetErrorHandler(x11_ErrorHandler);
  XSetIOErrorHandler(x11_IOErrorHandler);
  g_state.display = display;
  g_state.screen = DefaultScreen(display);
  g_state.name = name;
  g_state.wmProtocols = XInternAtom(display, "WM_PROTOCOLS", False);
  g_state.wmDeleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
  g_state.destroyedWindows = 0;
}

void Close() {
  if (!g_state.display) return;
  glx_Reset();
  for (auto& [window, record] : g_state.windows)
    if (record.ownColormap) XFreeColormap(g_state.display, record.ownColormap);
  g_state.windows.clear();
  x11_PinGLDrivers();
  XCloseDisplay(g_state.display);
  g_state.display = nullptr;
}

bool IsOpen() { return g_state.display != nullptr; }
std::string DisplayName() { return g_state.name; }

void Flush() {
  if (g_state.display) XFlush(g_state.display);
}

int DestroyedWindowCount() { return g_state.destroyedWindows; }

}  // namespace platform

#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions() { return "leak:*_dri.so\n"; }
#endif
