// State shared by the headless backend's files: its windows, its event
// queue and its clock, and the context operations its table holds.
#pragma once

#include <deque>
#include <map>

#include "platform/headless/headless.h"

namespace platform::headless {

struct WindowRecord {
  WindowState state;
  int pixelFormat = 0;  // set once, by SetPixelFormat
};

struct State {
  bool open = false;
  WindowId nextId = 1;
  std::map<WindowId, WindowRecord> windows;
  std::vector<WindowId> order;  // creation order
  std::deque<Event> events;
  int64_t clock = 0;
};

State& headless_State();
WindowRecord* headless_FindWindow(WindowId window);

// The window system (headless_window.cpp) ...
void headless_Open();
void headless_Close();
bool headless_IsOpen();
std::string headless_DisplayName();
void headless_Flush();
WindowId headless_CreateWindow(const WindowParams& params);
void headless_DestroyWindow(WindowId id);
void headless_ShowWindow(WindowId id, bool visible);
void headless_SetWindowBounds(WindowId id, int x, int y, int width, int height);
void headless_SetWindowTitle(WindowId id, const std::string& title);
double headless_WindowScale(WindowId id);
bool headless_EventsPending();
bool headless_NextEvent(Event& event);
void headless_WaitForEvents(int64_t timeoutMicroseconds);
int64_t headless_MonotonicMicroseconds();
DCHandle headless_GetDC(WindowId window);
bool headless_ReadyToDraw(DCHandle dc);
PaletteHandle headless_CreatePalette(const std::vector<PaletteEntry>& entries);
bool headless_DeletePalette(PaletteHandle palette);
bool headless_SelectPalette(DCHandle dc, PaletteHandle palette, bool background);
int headless_RealizePalette(DCHandle dc);

// ... and its contexts on EGL surfaces (egl_headless_context.cpp).
int egl_DescribePixelFormat(DCHandle dc, int index, PixelFormatDescriptor* out);
int egl_ChoosePixelFormat(DCHandle dc, const PixelFormatDescriptor& request);
int egl_ChoosePixelFormatWithOptions(DCHandle dc, const PixelFormatDescriptor& request,
                                     const PixelFormatOptions& options);
PixelFormatOptions egl_DescribePixelFormatOptions(DCHandle dc, int index);
bool egl_SetPixelFormat(DCHandle dc, int format, const PixelFormatDescriptor& request);
int egl_GetPixelFormat(DCHandle dc);
RCHandle egl_CreateContext(DCHandle dc, const ContextRequest& request);
std::string egl_LastContextError();
bool egl_DeleteContext(RCHandle rc);
bool egl_MakeCurrent(DCHandle dc, RCHandle rc);
RCHandle egl_GetCurrentContext();
bool egl_SwapBuffers(DCHandle dc);
void* egl_GetGLProcAddress(const char* name);
bool egl_SetSwapInterval(DCHandle dc, int interval);
std::optional<int> egl_GetSwapInterval(DCHandle dc);
// Frees every context (Close).
void egl_DeleteAllContexts();

}  // namespace platform::headless

namespace platform {
// From platform/egl/egl_offscreen.cpp: eglGetProcAddress, and whether any
// EGL context is bound to the calling thread.
void* egl_GetProcAddress(const char* name);
bool egl_AnyContextCurrent();
}  // namespace platform
