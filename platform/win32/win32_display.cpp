// Win32 "display": the desktop of the process's window station. Open
// registers the window class every platform window uses, with its own device
// context (CS_OWNDC) so that a GL pixel format set on it lasts as long as the
// window; Close destroys what is left and unregisters the class.
// Lacks: a display name (there is one desktop), a lost-connection path.
#include "platform/win32/win32_internal.h"

#include <mmsystem.h>

namespace platform::win32 {

namespace {
State g_state;
constexpr const wchar_t* kClassName = L"OGLViewWindow";
}  // namespace

State& win32_State() { return g_state; }

WindowRecord* win32_FindWindow(WindowId id) { return g_state.windows.Find(id); }
WindowRecord* win32_FindNative(HWND window) { return g_state.windows.FindNative(window); }

void win32_RaiseLastError(const std::string& what) {
  DWORD code = GetLastError();
  throw Error("Win32: " + what + " failed: " + win32_ErrorText(code));
}

}  // namespace platform::win32

namespace platform::win32 {

void win32_Open() {
  if (g_state.open) return;
  g_state.instance = GetModuleHandleA(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_OWNDC | CS_DBLCLKS;
  wc.lpfnWndProc = win32_WindowProc;
  wc.hInstance = g_state.instance;
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.lpszClassName = kClassName;
  g_state.windowClass = RegisterClassExW(&wc);
  if (!g_state.windowClass) win32_RaiseLastError("RegisterClassEx(\"OGLViewWindow\")");
  g_state.open = true;
}

// Every context goes first (their ids are stale from then on, also after
// another Open), then the windows.
void win32_Close() {
  if (!g_state.open) return;
  wgl_ReleaseContexts();
  while (!g_state.windows.Empty()) win32_DestroyWindow(g_state.windows.Ids().front());
  g_state.events.clear();
  if (g_state.finePeriod) {
    timeEndPeriod(1);
    g_state.finePeriod = false;
  }
  wgl_Reset();
  UnregisterClassW(kClassName, g_state.instance);
  g_state.windowClass = 0;
  g_state.open = false;
}

bool win32_IsOpen() { return g_state.open; }
std::string win32_DisplayName() { return "Win32 desktop"; }

void win32_Flush() { GdiFlush(); }

}  // namespace platform::win32
