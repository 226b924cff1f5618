// State shared by the headless backend's files: its windows, its event
// queue and its clock, and the context operations its table holds.
#pragma once

#include <deque>
#include <map>

#include "platform/headless/headless.h"
#include "platform/window_table.h"

namespace platform::headless {

struct WindowRecord {
  WindowState state;
  std::optional<SurfaceFormat> surface;  // made to measure for the window's surface request
};

struct State {
  bool open = false;
  WindowTable<WindowRecord> windows;  // generation-checked ids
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
WindowId headless_CreateWindow(const WindowRequest& request, const std::optional<SurfaceRequest>& surface);
void headless_DestroyWindow(WindowId id);
void headless_ShowWindow(WindowId id, bool visible);
void headless_SetWindowBounds(WindowId id, int x, int y, int width, int height);
void headless_SetWindowTitle(WindowId id, const std::string& title);
double headless_WindowScale(WindowId id);
uintptr_t headless_NativeWindow(WindowId id);
WindowId headless_WindowOfNative(uintptr_t native);
bool headless_EventsPending();
bool headless_NextEvent(Event& event);
void headless_WaitForEvents(int64_t timeoutMicroseconds);
int64_t headless_MonotonicMicroseconds();
bool headless_ReadyToDraw(WindowId window);
PaletteHandle headless_CreatePalette(const std::vector<PaletteEntry>& entries);
bool headless_DeletePalette(PaletteHandle palette);
bool headless_SelectPalette(WindowId window, PaletteHandle palette, bool background);
int headless_RealizePalette(WindowId window);

// ... and its contexts on EGL surfaces (egl_headless_context.cpp).
SurfaceFormat egl_ScreenFormat();
std::optional<SurfaceFormat> egl_WindowSurface(WindowId window);
// The format a window's surface gets for request.
SurfaceFormat egl_FormatFor(const SurfaceRequest& request);
ContextId egl_CreateContext(WindowId window, const ContextRequest& request);
std::string egl_LastContextError();
bool egl_DeleteContext(ContextId rc);
bool egl_MakeCurrent(WindowId window, ContextId rc);
ContextId egl_GetCurrentContext();
bool egl_SwapBuffers(WindowId window);
void* egl_GetGLProcAddress(const char* name);
bool egl_SetSwapInterval(WindowId window, int interval);
std::optional<int> egl_GetSwapInterval(WindowId window);
void* egl_OffscreenShareContext(ContextId rc, std::string& why);
// Frees every context (Close).
void egl_DeleteAllContexts();

}  // namespace platform::headless

