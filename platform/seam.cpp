// The functions of platform/platform.h, each calling through the table of
// the backend in use (platform/seam.h). The overloads that platform.h keeps
// for the legacy request are made here from the table's fuller entries.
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

WindowId CreateWindow(const WindowParams& params) { return Windows().createWindow(params); }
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

DCHandle GetDC(WindowId window) { return Windows().getDC(window); }
bool ReadyToDraw(DCHandle dc) { return Windows().readyToDraw(dc); }
int DescribePixelFormat(DCHandle dc, int index, PixelFormatDescriptor* out) {
  return Contexts().describePixelFormat(dc, index, out);
}
int ChoosePixelFormat(DCHandle dc, const PixelFormatDescriptor& request) {
  return Contexts().choosePixelFormat(dc, request);
}
int ChoosePixelFormat(DCHandle dc, const PixelFormatDescriptor& request, const PixelFormatOptions& options) {
  return Contexts().choosePixelFormatWithOptions(dc, request, options);
}
PixelFormatOptions DescribePixelFormatOptions(DCHandle dc, int index) {
  return Contexts().describePixelFormatOptions(dc, index);
}
bool SetPixelFormat(DCHandle dc, int format, const PixelFormatDescriptor& request) {
  return Contexts().setPixelFormat(dc, format, request);
}
int GetPixelFormat(DCHandle dc) { return Contexts().getPixelFormat(dc); }
RCHandle CreateContext(DCHandle dc) { return Contexts().createContext(dc, ContextRequest{}); }
RCHandle CreateContext(DCHandle dc, const ContextRequest& request) { return Contexts().createContext(dc, request); }
std::string LastContextError() { return Contexts().lastContextError(); }
bool DeleteContext(RCHandle rc) { return Contexts().deleteContext(rc); }
bool MakeCurrent(DCHandle dc, RCHandle rc) { return Contexts().makeCurrent(dc, rc); }
RCHandle GetCurrentContext() { return Contexts().getCurrentContext(); }
bool SwapBuffers(DCHandle dc) { return Contexts().swapBuffers(dc); }
void* GetGLProcAddress(const char* name) { return Contexts().getGLProcAddress(name); }
bool SetSwapInterval(DCHandle dc, int interval) { return Contexts().setSwapInterval(dc, interval); }
std::optional<int> GetSwapInterval(DCHandle dc) { return Contexts().getSwapInterval(dc); }

PaletteHandle CreatePalette(const std::vector<PaletteEntry>& entries) { return Windows().createPalette(entries); }
bool DeletePalette(PaletteHandle palette) { return Windows().deletePalette(palette); }
bool SelectPalette(DCHandle dc, PaletteHandle palette, bool background) {
  return Windows().selectPalette(dc, palette, background);
}
int RealizePalette(DCHandle dc) { return Windows().realizePalette(dc); }

}  // namespace platform
