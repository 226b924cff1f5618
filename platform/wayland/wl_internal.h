// State shared by the Wayland files of the platform layer: the compositor
// connection and its globals, a record per window we made, the queue of
// translated events, the pointer's and the keyboard's state.
//
// A top-level window is an xdg_toplevel (through libdecor when the
// compositor draws no decorations); a child window is a subsurface of its
// parent's surface, placed in the parent's coordinates. A window created
// with a surface request is drawn by EGL (wl_egl_window); any other shows a
// buffer of ours in its background colour (transparent without one), so that
// its own children can show. Bounds are logical (surface) units; buffers are
// in pixels, the window's scale times as large.
#pragma once

#include "platform/platform.h"
#include "platform/window_table.h"

#include <wayland-client.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct xdg_wm_base;
struct xdg_surface;
struct xdg_toplevel;
struct zxdg_decoration_manager_v1;
struct zxdg_toplevel_decoration_v1;
struct wp_viewporter;
struct wp_viewport;
struct wp_fractional_scale_manager_v1;
struct wp_fractional_scale_v1;
struct wl_egl_window;
struct wl_cursor_theme;
struct libdecor;
struct libdecor_frame;
struct xkb_context;
struct xkb_keymap;
struct xkb_state;
struct xkb_compose_table;
struct xkb_compose_state;

namespace platform::wl {

// A shared-memory buffer of ours, filled with one colour.
struct ShmBuffer {
  wl_buffer* buffer = nullptr;
  int width = 0, height = 0;  // pixels
  uint32_t argb = 0;
};

struct WindowRecord {
  WindowId id = 0;
  WindowId parent = 0;
  std::vector<WindowId> children;
  bool topLevel = false;
  int x = 0, y = 0, width = 1, height = 1;  // logical
  bool visible = false;  // shown (ShowWindow, or WindowRequest::visible)
  std::string caption;
  std::optional<uint32_t> background;  // 0xRRGGBB
  bool surfaceRequested = false;       // made with a surface request
  int pixelFormat = 0;                 // 1..: an EGL window's configuration
  bool srgb = false;                   // asked for an sRGB colour buffer
  wl_surface* surface = nullptr;
  wl_subsurface* subsurface = nullptr;  // a shown child's
  xdg_surface* xdgSurface = nullptr;    // a shown top-level window's
  xdg_toplevel* toplevel = nullptr;
  zxdg_toplevel_decoration_v1* decoration = nullptr;
  libdecor_frame* frame = nullptr;  // instead of the three above without xdg-decoration
  wp_viewport* viewport = nullptr;
  wp_fractional_scale_v1* fractional = nullptr;
  bool configured = false;  // a top-level window: its first configure came since it was shown
  std::vector<wl_output*> outputs;  // the outputs the surface is on
  int bufferScale = 1;              // integer scale of its buffers
  double appliedScale = 0;          // the scale its buffers were made for
  uint32_t scale120 = 0;            // the compositor's fractional scale (120ths), 0: none
  ShmBuffer shm;
  wl_egl_window* eglWindow = nullptr;
  void* eglSurface = nullptr;  // EGLSurface
  int eglWidth = 0, eglHeight = 0;
  wl_callback* frameCallback = nullptr;  // the frame callback of its last frame
  bool frameOwed = false;  // a paint was held back: expose when it can be shown
};

struct State {
  wl_display* display = nullptr;
  bool lost = false;  // the compositor went away: nothing is read or sent any more
  std::string name;
  wl_registry* registry = nullptr;
  wl_compositor* compositor = nullptr;
  uint32_t compositorVersion = 0;
  wl_subcompositor* subcompositor = nullptr;
  wl_shm* shm = nullptr;
  xdg_wm_base* wmBase = nullptr;
  zxdg_decoration_manager_v1* decorationManager = nullptr;
  wp_viewporter* viewporter = nullptr;
  wp_fractional_scale_manager_v1* fractionalManager = nullptr;
  wl_seat* seat = nullptr;
  uint32_t seatVersion = 0;
  wl_pointer* pointer = nullptr;
  wl_keyboard* keyboard = nullptr;
  std::map<wl_output*, int> outputs;  // each output's integer scale
  libdecor* decor = nullptr;
  WindowTable<WindowRecord> windows;  // generation-checked ids
  std::map<wl_surface*, WindowId> surfaces;  // our windows' surfaces
  std::deque<Event> queue;

  // Pointer.
  WindowId pointerWindow = 0;
  int pointerX = 0, pointerY = 0;
  uint32_t buttons = 0;  // shiftLeft... held
  uint32_t pointerSerial = 0;
  int wheel120[2] = {0, 0};  // value120 steps of this pointer frame: vertical, horizontal
  double wheelValue[2] = {0, 0};  // the continuous axis values of this frame
  bool wheelDiscrete = false;  // the frame had discrete steps
  wl_cursor_theme* cursorTheme = nullptr;
  int cursorThemeScale = 0;
  wl_surface* cursorSurface = nullptr;

  // Keyboard.
  WindowId keyboardWindow = 0;
  xkb_context* xkb = nullptr;
  xkb_keymap* keymap = nullptr;
  xkb_state* keyState = nullptr;
  xkb_compose_table* composeTable = nullptr;
  xkb_compose_state* compose = nullptr;
  uint32_t modifiers = 0;  // shiftShift, shiftAlt, shiftCtrl held
  int32_t repeatRate = 25, repeatDelay = 600;  // keys a second (0: none), ms
  uint32_t repeatKey = 0;                      // the held key that repeats (evdev code + 8), 0: none
  std::chrono::steady_clock::time_point repeatNext;
};

State& wl_State();
wl_display* wl_Display();  // raises Error when not open
WindowRecord* wl_FindWindow(WindowId id);
WindowRecord* wl_FindSurface(wl_surface* surface);
// Says once that the connection is gone (a dispatch or flush failed) and
// marks it lost (platform::ConnectionLost); nothing otherwise.
void wl_CheckConnection(int result);
// Sends what is buffered; marks the connection lost when the compositor is gone.
void wl_FlushDisplay();

// Windows (wl_window.cpp).
void wl_BindWindowGlobals(wl_registry* registry, uint32_t name, const char* interface, uint32_t version);
void wl_DestroyAllWindows();
// The window's effective scale: the compositor's fractional one, else the
// largest integer scale of the outputs it is on, else that of any output.
double wl_WindowScale(const WindowRecord& record);
// Re-applies the scale to the window's buffers after it changed.
void wl_ScaleChanged(WindowRecord& record);
// True when the window and every window above it are shown and its top-level
// window has been configured: a frame drawn now can be seen.
bool wl_CanShow(const WindowRecord& record);
// An expose of the whole window, queued.
void wl_QueueExpose(const WindowRecord& record);
void wl_QueueExposeTree(const WindowRecord& record);
// Pixel size of the window's buffers at its scale.
int wl_PixelSize(const WindowRecord& record, int logical);

// Input (wl_input.cpp, wl_keys.cpp).
void wl_BindSeat(wl_registry* registry, uint32_t name, uint32_t version);
void wl_ReleaseInput();
void wl_ForgetWindowInput(WindowId id);
void wl_KeyboardKeymap(uint32_t format, int fd, uint32_t size);
void wl_KeyboardKey(uint32_t key, bool pressed);
void wl_KeyboardModifiers(uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group);
void wl_ReleaseKeyboard();
// Queues the repeats that are due; the time until the next one in
// microseconds, -1 when no key repeats.
int64_t wl_RepeatKeys();
void wl_SetCursor();

// The backend's table entries (wl_backend.cpp).
void wl_Open();
void wl_Close();
bool wl_IsOpen();
std::string wl_DisplayName();
void wl_Flush();
WindowId wl_CreateWindow(const WindowRequest& request, const std::optional<SurfaceRequest>& surface);
void wl_DestroyWindow(WindowId window);
void wl_ShowWindow(WindowId window, bool visible);
void wl_SetWindowBounds(WindowId window, int x, int y, int width, int height);
void wl_SetWindowTitle(WindowId window, const std::string& title);
double wl_ScaleOfWindow(WindowId window);
uintptr_t wl_NativeWindow(WindowId id);  // 0: a surface is no window a test can examine
WindowId wl_WindowOfNative(uintptr_t native);
bool wl_EventsPending();
bool wl_NextEvent(Event& event);
void wl_WaitForEvents(int64_t timeoutMicroseconds);
bool wl_ReadyToDraw(WindowId window);
PaletteHandle wl_CreatePalette(const std::vector<PaletteEntry>& entries);
bool wl_DeletePalette(PaletteHandle palette);
bool wl_SelectPalette(WindowId window, PaletteHandle palette, bool background);
int wl_RealizePalette(WindowId window);
SurfaceFormat egl_ScreenFormat();
std::optional<SurfaceFormat> egl_WindowSurface(WindowId window);
// The configuration closest to a surface request, 0 when there is none.
int egl_ChooseFormat(const SurfaceRequest& request);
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

// EGL (wl_egl.cpp): windows' surfaces go with their windows.
void wl_DestroyEglSurface(WindowRecord& record);
void wl_ResizeEglWindow(WindowRecord& record);
void wl_CloseEgl();

}  // namespace platform::wl
