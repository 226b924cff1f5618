// X11 display connection: opening and closing, protocol-error trapping and
// reporting (by error name, request and resource), and the handler that
// says once that the connection to the server is lost and marks it so (the
// backend then asks the server nothing, and teardown frees our side only;
// libX11 1.8's exit handler lets Xlib return instead of exiting). The handlers act on
// our own connection only; other connections' errors go to the handlers that
// were installed before Open, and Close puts those back. Open ignores
// SIGPIPE unless the program handles it: a write to a server that went away
// then fails, and the lost connection is reported, instead of the signal
// ending the process first.
#include <X11/Xresource.h>
#include <signal.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/backend_shared.h"
#include "platform/x11/x11_internal.h"

// The connection's resource-id range (resource_base, resource_mask), which
// only the library's own header names.
#include <X11/Xlibint.h>

namespace platform::x11 {

namespace {
State g_state;
int g_trapDepth = 0;
std::optional<XErrorEvent> g_trapped;
// The handlers that were installed before Open, put back by Close; errors of
// other connections in the process go on to them.
XErrorHandler g_previousErrorHandler = nullptr;
XIOErrorHandler g_previousIOErrorHandler = nullptr;
// The next resource id the last connection would have given out: a server
// gives a new connection of the same client slot the same id range, so
// without care its first windows would take the ids of the closed
// connection's, which a form freed after the new Open still holds.
XID g_nextIdOfClosed = 0;
// Extension names by major opcode, learnt when a trapped error needs one
// (a handler may not make requests, so untrapped ones use what is known).
std::map<int, std::string> g_extensions;

const char* ResourceKind(int errorCode) {
  switch (errorCode) {
    case BadWindow: return "window";
    case BadPixmap: return "pixmap";
    case BadAtom: return "atom";
    case BadCursor: return "cursor";
    case BadFont: return "font";
    case BadDrawable: return "drawable";
    case BadColor: return "colormap";
    case BadGC: return "GC";
    case BadIDChoice: return "id";
    case BadValue: return "value";
    default: return "resource";
  }
}

std::string Hex(unsigned long value) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%lx", value);
  return text;
}

// "X_ConfigureWindow", "X_GLXCreateContext", or the opcode when unknown.
std::string RequestName(Display* display, int major, int minor) {
  std::string key = std::to_string(major);
  std::string fallback = "request " + key;
  if (major >= 128) {
    auto it = g_extensions.find(major);
    if (it == g_extensions.end()) return fallback + "." + std::to_string(minor);
    key = it->second + "." + std::to_string(minor);
    fallback = it->second + " request " + std::to_string(minor);
  }
  char text[128];
  XGetErrorDatabaseText(display, "XRequest", key.c_str(), fallback.c_str(), text, sizeof text);
  return text;
}

void LearnExtensions(Display* display) {
  if (!g_extensions.empty()) return;
  int count = 0;
  char** names = XListExtensions(display, &count);
  for (int i = 0; i < count; ++i) {
    int major = 0, event = 0, error = 0;
    if (XQueryExtension(display, names[i], &major, &event, &error)) g_extensions[major] = names[i];
  }
  if (names) XFreeExtensionList(names);
}

int x11_ErrorHandler(Display* display, XErrorEvent* error) {
  if (display != g_state.display)
    return g_previousErrorHandler ? g_previousErrorHandler(display, error) : 0;
  if (g_trapDepth > 0) {
    if (!g_trapped) g_trapped = *error;
    return 0;
  }
  std::fprintf(stderr, "X11: %s\n", x11_DescribeError(*error).c_str());
  return 0;
}

// A lost connection is said once, in our words rather than Xlib's, and
// marked: the backend asks the server nothing from then on, and the
// application frees its forms and ends (TApplication::Run).
int x11_IOErrorHandler(Display* display) {
  if (display != g_state.display)
    return g_previousIOErrorHandler ? g_previousIOErrorHandler(display) : 0;
  if (!g_state.lost) {
    std::fprintf(stderr, "X11: connection to display %s lost\n", g_state.name.c_str());
    std::fflush(stderr);
  }
  g_state.lost = true;
  SetConnectionLost(true);
  return 0;
}

// Xlib's own exit after the handler above is not taken: it returns, and the
// display stays for XCloseDisplay to free (libX11 1.8).
void x11_IOErrorExit(Display*, void*) {}
// Xft.dpi / 96 from the server's resources (RESOURCE_MANAGER), as desktops
// set it for a screen at a higher scale; 1 without it.
double ResourceScale(Display* display) {
  const char* text = XResourceManagerString(display);
  if (!text) return 1;
  XrmInitialize();
  XrmDatabase db = XrmGetStringDatabase(text);
  if (!db) return 1;
  char* type = nullptr;
  XrmValue value{};
  double dpi = 0;
  if (XrmGetResource(db, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr) dpi = std::atof(value.addr);
  XrmDestroyDatabase(db);
  return dpi > 0 ? dpi / 96.0 : 1;
}

}  // namespace

State& x11_State() { return g_state; }

int x11_ToPixels(int logical) {
  return g_state.scale == 1 ? logical : int(std::lround(logical * g_state.scale));
}
int x11_ToLogical(int pixels) {
  return g_state.scale == 1 ? pixels : int(std::lround(pixels / g_state.scale));
}

Display* x11_Display() {
  if (!g_state.display) throw Error("X11: no display is open");
  return g_state.display;
}

WindowRecord* x11_FindWindow(WindowId id) { return g_state.windows.Find(id); }
WindowRecord* x11_FindNative(Window window) { return g_state.windows.FindNative(window); }

void x11_BeginErrorTrap() {
  // Earlier requests' errors arrive here, before the trap is set.
  if (g_trapDepth == 0) XSync(g_state.display, False);
  if (g_trapDepth++ == 0) g_trapped.reset();
}

std::optional<XErrorEvent> x11_EndErrorTrap() {
  XSync(g_state.display, False);
  std::optional<XErrorEvent> error = g_trapped;
  if (--g_trapDepth == 0) g_trapped.reset();
  if (error && error->request_code >= 128) LearnExtensions(g_state.display);
  return error;
}

std::string x11_DescribeError(const XErrorEvent& error) {
  char text[256];
  XGetErrorText(error.display, error.error_code, text, sizeof text);
  std::string name = text;
  name = name.substr(0, name.find(" ("));  // "BadWindow (invalid Window parameter)"
  return name + " in " + RequestName(error.display, error.request_code, error.minor_code) + " on " +
         ResourceKind(error.error_code) + " " + Hex(error.resourceid);
}

}  // namespace platform::x11

namespace platform::x11 {

void x11_Open() {
  if (g_state.display) return;
  const char* env = std::getenv("DISPLAY");
  std::string name = env ? env : "";
  if (name.empty()) throw Error("X11: cannot open display: DISPLAY is not set");
  Display* display = XOpenDisplay(name.c_str());
  if (!display) throw Error("X11: cannot open display '" + name + "'");
  struct sigaction pipe {};
  if (sigaction(SIGPIPE, nullptr, &pipe) == 0 && pipe.sa_handler == SIG_DFL) signal(SIGPIPE, SIG_IGN);
  g_previousErrorHandler = XSetErrorHandler(x11_ErrorHandler);
  g_previousIOErrorHandler = XSetIOErrorHandler(x11_IOErrorHandler);
  XSetIOErrorExitHandler(display, x11_IOErrorExit, nullptr);
  g_state.display = display;
  g_state.screen = DefaultScreen(display);
  g_state.name = name;
  g_state.wmProtocols = XInternAtom(display, "WM_PROTOCOLS", False);
  g_state.wmDeleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
  // Ids the closed connection gave out are never given out again: a stale
  // window id finds no record instead of a new window.
  // Xlib keeps one id ready and fetches the next after a request, so each
  // one taken is followed by a no-op request.
  if (g_nextIdOfClosed && (g_nextIdOfClosed & ~display->resource_mask) == display->resource_base) {
    for (XID id = XAllocID(display); id < g_nextIdOfClosed; id = XAllocID(display)) XNoOp(display);
    XNoOp(display);
  }
  x11_OpenKeyboard();
  g_state.scale = ResourceScale(display);
}

// Every context of the display goes first: a context pointer of a closed
// display must never reach the driver, and its id is stale from then on.
void x11_Close() {
  if (!g_state.display) return;
  glx_ReleaseContexts();
  x11_ForgetPalettes();  // the colormaps go with the connection
  glx_Reset();
  for (WindowId id : g_state.windows.Ids()) {
    WindowRecord& record = *g_state.windows.Find(id);
    if (record.inputContext) XDestroyIC(record.inputContext);
    if (record.ownColormap) XFreeColormap(g_state.display, record.ownColormap);
  }
  g_state.windows.Clear();  // their ids are stale from then on, after another Open too
  x11_CloseInputMethod();
  g_nextIdOfClosed = XAllocID(g_state.display);
  // A display whose server went away is not closed: closing it would have
  // the GLX library tear down the driver's screen, which the driver cannot
  // do safely then (glx_context.cpp, Unbind). It stays for the process's
  // end, which follows (the loop ends the program after a loss).
  static std::vector<Display*> abandoned;
  if (g_state.lost) abandoned.push_back(g_state.display);
  else XCloseDisplay(g_state.display);
  g_state.display = nullptr;
  g_state.lost = false;
  g_extensions.clear();
  // Put the earlier handlers back unless someone replaced ours meanwhile.
  XErrorHandler current = XSetErrorHandler(g_previousErrorHandler);
  if (current != x11_ErrorHandler) XSetErrorHandler(current);
  XIOErrorHandler currentIO = XSetIOErrorHandler(g_previousIOErrorHandler);
  if (currentIO != x11_IOErrorHandler) XSetIOErrorHandler(currentIO);
}

bool x11_IsOpen() { return g_state.display != nullptr; }
std::string x11_DisplayName() { return g_state.name; }

void x11_Flush() {
  if (g_state.display) XFlush(g_state.display);
}

}  // namespace platform::x11
