// State shared by the Win32, GDI and WGL files of the platform layer: the
// registered window class, a record per window we created, the queue of
// translated events the window procedure fills, and error text.
#pragma once

#include "platform/platform.h"
#include "platform/window_table.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// The seam names its own CreateWindow.
#undef CreateWindow

#include <deque>
#include <map>
#include <set>
#include <string>

namespace platform::win32 {

struct WindowRecord {
  HWND window = nullptr;
  HWND parent = nullptr;
  bool topLevel = false;
  HDC dc = nullptr;          // the window's own device context (CS_OWNDC)
  bool surface = false;      // made with a surface request (a pixel format set on dc)
  HBRUSH background = nullptr;  // erases exposed areas; none: nothing erased
  HPALETTE palette = nullptr;   // the palette last selected into dc
  int swapInterval = 0;         // the interval last set with dc current
  bool swapIntervalSet = false; // one was set
};

struct State {
  bool open = false;
  HINSTANCE instance = nullptr;
  ATOM windowClass = 0;
  WindowTable<WindowRecord, HWND> windows;  // our windows by id, and by HWND
  std::set<HPALETTE> palettes;  // made by CreatePalette, not yet deleted
  // Filled by the window procedure; an event's window is its HWND until it
  // is taken (a window's first messages come before it has an id).
  std::deque<Event> events;
  bool finePeriod = false;    // timeBeginPeriod(1) in force
  HWND pointerIn = nullptr;   // our window the pointer was last seen in
};

State& win32_State();
// The registered class, as CreateWindowEx takes it.
inline LPCWSTR win32_ClassName() {
  return reinterpret_cast<LPCWSTR>(static_cast<uintptr_t>(win32_State().windowClass));
}
// The record of one of our windows by its id, or by its HWND (the window
// procedure); null for any other.
WindowRecord* win32_FindWindow(WindowId id);
WindowRecord* win32_FindNative(HWND window);

// "Win32: <what> failed: <the system's message for GetLastError()>".
[[noreturn]] void win32_RaiseLastError(const std::string& what);
std::string win32_ErrorText(DWORD code);

// The operations this backend puts in its table (win32_backend.cpp), as
// platform/platform.h describes them: the window system (win32_*) ...
void win32_Open();
void win32_Close();
bool win32_IsOpen();
std::string win32_DisplayName();
void win32_Flush();
WindowId win32_CreateWindow(const WindowRequest& request, const std::optional<SurfaceRequest>& surface);
void win32_DestroyWindow(WindowId id);
void win32_ShowWindow(WindowId id, bool visible);
void win32_SetWindowBounds(WindowId id, int x, int y, int width, int height);
void win32_SetWindowTitle(WindowId id, const std::string& title);
double win32_WindowScale(WindowId id);
uintptr_t win32_NativeWindow(WindowId id);
WindowId win32_WindowOfNative(uintptr_t native);
bool win32_ReadyToDraw(WindowId window);
bool win32_EventsPending();
bool win32_NextEvent(Event& event);
void win32_WaitForEvents(int64_t timeoutMicroseconds);
PaletteHandle win32_CreatePalette(const std::vector<PaletteEntry>& entries);
bool win32_DeletePalette(PaletteHandle palette);
bool win32_SelectPalette(WindowId window, PaletteHandle palette, bool background);
int win32_RealizePalette(WindowId window);
// ... and its WGL contexts (wgl_*).
SurfaceFormat wgl_ScreenFormat();
std::optional<SurfaceFormat> wgl_WindowSurface(WindowId window);
ContextId wgl_CreateContext(WindowId window, const ContextRequest& request);
std::string wgl_LastContextError();
bool wgl_DeleteContext(ContextId rc);
bool wgl_MakeCurrent(WindowId window, ContextId rc);
ContextId wgl_GetCurrentContext();
bool wgl_SwapBuffers(WindowId window);
void* wgl_GetGLProcAddress(const char* name);
bool wgl_SetSwapInterval(WindowId window, int interval);
std::optional<int> wgl_GetSwapInterval(WindowId window);
void* wgl_OffscreenShareContext(ContextId rc, std::string& why);

LRESULT CALLBACK win32_WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// UTF-8 and the system's UTF-16.
std::wstring win32_Wide(const std::string& text);
std::string win32_Utf8(const wchar_t* text, int length);

// Keys (win32_keys.cpp): our key code for a virtual key, 0 for one we have
// no code for.
TKey win32_KeyCode(WPARAM virtualKey);

// WGL side (wgl_extensions.cpp): the WGL extensions and their entry points,
// looked up once with a context on a hidden window of their own.
struct WglExtensions {
  bool pixelFormat = false;    // WGL_ARB_pixel_format
  bool multisample = false;    // WGL_ARB_multisample
  bool srgb = false;           // WGL_ARB_framebuffer_sRGB or WGL_EXT_framebuffer_sRGB
  bool createContext = false;  // WGL_ARB_create_context
  bool profile = false;        // WGL_ARB_create_context_profile
  bool es2 = false;            // WGL_EXT_create_context_es2_profile (OpenGL ES 2.0)
  bool es = false;             // WGL_EXT_create_context_es_profile (any OpenGL ES version)
  bool swapControl = false;    // WGL_EXT_swap_control
  bool swapTear = false;       // WGL_EXT_swap_control_tear
  void* choosePixelFormat = nullptr;
  void* getPixelFormatAttribiv = nullptr;
  void* createContextAttribs = nullptr;
  void* swapInterval = nullptr;
  void* getSwapInterval = nullptr;
};
const WglExtensions& wgl_Extensions();
void wgl_Reset();  // forget them when the platform closes
void wgl_ReleaseContexts();  // unbind and delete every context, before the windows go
// The extensions of the driver behind dc, read with a context current on it
// (wgl_Extensions reads them so once per Open; the offscreen surfaces, which
// need no Open, on their own window).
WglExtensions wgl_ReadExtensions(HDC dc);
// Chooses and sets the pixel format a surface request stands for on a new
// window's own DC (wgl_pixel_format.cpp).
void wgl_SetWindowFormat(HDC dc, const SurfaceRequest& request);
// Sets on dc the plain format a hidden window of ours needs for a legacy
// context (RGBA, 24 colour bits, double-buffered); empty on success, else
// what failed for window (named in the reason) and the system's why.
std::string wgl_SetHiddenWindowFormat(HDC dc, const std::string& window);
// A context for a request with a version, profile or debug flag through
// WGL_ARB_create_context (wgl_context.cpp), sharing share's objects when
// given; null with why set when ext lacks what it needs or the driver
// refuses.
HGLRC wgl_CreateVersionedContext(HDC dc, HGLRC share, const ContextRequest& request, const WglExtensions& ext,
                                 std::string& why);

}  // namespace platform::win32
