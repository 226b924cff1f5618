// State shared by the X11 and GLX files of the platform layer: the display
// connection, the atoms, and a record per window we created.
#pragma once

#include "platform/platform.h"
#include "platform/window_table.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <bitset>
#include <map>
#include <optional>
#include <string>

namespace platform::x11 {

struct WindowRecord {
  Window window = 0;
  Window parent = 0;
  bool topLevel = false;
  VisualID visual = 0;     // the visual the window was created with
  bool surface = false;    // made with a surface request
  int pixelFormat = 0;     // format index of that visual (0 when not a GL format)
  Colormap ownColormap = 0;  // a colormap we made for a non-default visual
  XIC inputContext = nullptr;  // a top-level window's, when an input method is open
};

struct State {
  Display* display = nullptr;
  // The server went away: Xlib keeps the display but sends and reads
  // nothing; we ask it nothing more and free our side only.
  bool lost = false;
  int screen = 0;
  double scale = 1;  // pixels per logical unit: Xft.dpi / 96 where the resources set it
  std::string name;
  Atom wmProtocols = 0;
  Atom wmDeleteWindow = 0;
  WindowTable<WindowRecord, Window> windows;  // our windows by id, and by X window
  XIM inputMethod = nullptr;
  bool inputMethodTried = false;  // whether x11_NeedInputMethod has run since Open
  bool detectableRepeat = false;  // the server sends no release between repeats
  std::bitset<256> filteredPresses;  // key codes whose press the input method took
  unsigned lastFilteredKeycode = 0;
  unsigned composedKeycode = 0;  // the key that completed the composition being translated
};

State& x11_State();
// Logical units (the framework's bounds) to the screen's pixels and back, at
// the display's scale; the identity at scale 1.
int x11_ToPixels(int logical);
int x11_ToLogical(int pixels);
Display* x11_Display();  // raises Error when the display is not open
// The record of one of our windows by its id, or by its X window (events,
// parents); null for any other.
WindowRecord* x11_FindWindow(WindowId id);
WindowRecord* x11_FindNative(Window window);

// Error trapping: X protocol errors raised by our requests between Begin and
// End are recorded instead of being reported; End waits for the server and
// returns the first one. Errors of requests made before Begin are reported as
// untrapped ones, never taken for the trapped requests'.
void x11_BeginErrorTrap();
[[nodiscard]] std::optional<XErrorEvent> x11_EndErrorTrap();
// An X protocol error by name, request and resource:
// "BadWindow in X_ConfigureWindow on window 0x2a00003".
std::string x11_DescribeError(const XErrorEvent& error);

// Keys (x11_keys.cpp): the keyboard set up with the display (detectable
// auto-repeat), the input method opened at the first key press or focus (it
// reads the locale's compose table, 10-15 ms that a program which is never
// typed at need not pay at start), an input context per top-level window,
// and the translation of a key event.
void x11_OpenKeyboard();
void x11_NeedInputMethod();
void x11_CloseInputMethod();
XIC x11_CreateInputContext(Window window);
// keycode: the key to name when the event carries none (a composition).
void x11_TranslateKey(XKeyEvent& xkey, WindowRecord& record, Event& ev, unsigned keycode);

// The operations this backend puts in its table (x11_backend.cpp), as
// platform/platform.h describes them: the window system (x11_*) ...
void x11_Open();
void x11_Close();
bool x11_IsOpen();
std::string x11_DisplayName();
void x11_Flush();
WindowId x11_CreateWindow(const WindowRequest& request, const std::optional<SurfaceRequest>& surface);
void x11_DestroyWindow(WindowId id);
void x11_ShowWindow(WindowId id, bool visible);
void x11_SetWindowBounds(WindowId id, int x, int y, int width, int height);
void x11_SetWindowTitle(WindowId id, const std::string& title);
double x11_WindowScale(WindowId id);
uintptr_t x11_NativeWindow(WindowId id);
WindowId x11_WindowOfNative(uintptr_t native);
bool x11_ReadyToDraw(WindowId window);
bool x11_EventsPending();
bool x11_NextEvent(Event& event);
void x11_WaitForEvents(int64_t timeoutMicroseconds);
PaletteHandle x11_CreatePalette(const std::vector<PaletteEntry>& entries);
bool x11_DeletePalette(PaletteHandle palette);
bool x11_SelectPalette(WindowId window, PaletteHandle palette, bool background);
int x11_RealizePalette(WindowId window);
// ... and its GLX contexts (glx_*).
SurfaceFormat glx_ScreenFormat();
std::optional<SurfaceFormat> glx_WindowSurface(WindowId window);
ContextId glx_CreateContext(WindowId window, const ContextRequest& request);
std::string glx_LastContextError();
bool glx_DeleteContext(ContextId rc);
bool glx_MakeCurrent(WindowId window, ContextId rc);
ContextId glx_GetCurrentContext();
bool glx_SwapBuffers(WindowId window);
void* glx_GetGLProcAddress(const char* name);
bool glx_SetSwapInterval(WindowId window, int interval);
std::optional<int> glx_GetSwapInterval(WindowId window);
void* glx_OffscreenShareContext(ContextId rc, std::string& why);

// GLX side: the format index of the GL visual closest to a surface request
// (0 when the screen has none), and the visual for a format index of the
// default screen, or null.
int glx_ChooseFormat(const SurfaceRequest& request);
const XVisualInfo* glx_VisualForFormat(int format);
bool glx_Available();
void glx_Reset();  // forget cached visuals when the display closes
void x11_ForgetPalettes();  // the palettes made on the connection, when it closes
void glx_ReleaseContexts();  // unbind and destroy every context, before the display closes
// True when the server's GLX extension string for the screen names extension.
bool glx_HasExtension(const char* extension);

}  // namespace platform::x11
