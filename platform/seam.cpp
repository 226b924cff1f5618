// The functions of platform/platform.h, each calling through the table of
// the backend in use (platform/seam.h).
#include "platform/seam.h"

#include "platform/backend_shared.h"

namespace platform {
namespace {
const WindowSystemOps& Windows() { return *ActiveBackend().windows; }
const ContextOps& Contexts() { return *ActiveBackend().contexts; }
}  // namespace

void Open() {
  if (Windows().isOpen()) return;
  SetConnectionLost(false);
  ChooseAndOpenBackend();
}
void Close() { Windows().close(); }
bool IsOpen() { return Windows().isOpen(); }
std::string BackendName() { return ActiveBackend().name; }
std::string DisplayName() { return Windows().displayName(); }
void Flush() { Windows().flush(); }

WindowId CreateWindow(const WindowRequest& request, const std::optional<SurfaceRequest>& surface) {
  return Windows().createWindow(request, surface);
}
void DestroyWindow(WindowId window) { Windows().destroyWindow(window); }
void ShowWindow(WindowId window, bool visible) { Windows().showWindow(window, visible); }
void SetWindowBounds(WindowId window, int x, int y, int width, int height) {
  Windows().setWindowBounds(window, x, y, width, height);
}
void SetWindowTitle(WindowId window, const std::string& title) { Windows().setWindowTitle(window, title); }
double WindowScale(WindowId window) { return Windows().windowScale(window); }

bool EventsPending() { return Windows().eventsPending(); }
bool NextEvent(Event& event) { return Windows().nextEvent(event); }
void WaitForEvents(int64_t timeoutMicroseconds) { Windows().waitForEvents(timeoutMicroseconds); }
int64_t MonotonicMicroseconds() { return Windows().monotonicMicroseconds(); }

bool ReadyToDraw(WindowId window) { return Windows().readyToDraw(window); }
SurfaceFormat ScreenFormat() { return Contexts().screenFormat(); }
std::optional<SurfaceFormat> WindowSurface(WindowId window) { return Contexts().windowSurface(window); }
ContextId CreateContext(WindowId window, const ContextRequest& request) {
  return Contexts().createContext(window, request);
}
std::string LastContextError() { return Contexts().lastContextError(); }
bool DeleteContext(ContextId rc) { return Contexts().deleteContext(rc); }
bool MakeCurrent(WindowId window, ContextId rc) { return Contexts().makeCurrent(window, rc); }
ContextId GetCurrentContext() { return Contexts().getCurrentContext(); }
bool SwapBuffers(WindowId window) { return Contexts().swapBuffers(window); }
void* GetGLProcAddress(const char* name) { return Contexts().getGLProcAddress(name); }
bool SetSwapInterval(WindowId window, int interval) { return Contexts().setSwapInterval(window, interval); }
std::optional<int> GetSwapInterval(WindowId window) { return Contexts().getSwapInterval(window); }

PaletteHandle CreatePalette(const std::vector<PaletteEntry>& entries) { return Windows().createPalette(entries); }
bool DeletePalette(PaletteHandle palette) { return Windows().deletePalette(palette); }
bool SelectPalette(WindowId window, PaletteHandle palette, bool background) {
  return Windows().selectPalette(window, palette, background);
}
int RealizePalette(WindowId window) { return Windows().realizePalette(window); }

}  // namespace platform
