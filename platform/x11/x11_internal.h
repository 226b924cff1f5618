// State shared by the X11 and GLX files of the platform layer: the display
// connection, the atoms, and a record per window we created.
#pragma once

#include "platform/platform.h"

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
  int pixelFormat = 0;     // format index of that visual (0 when not a GL format)
  Colormap ownColormap = 0;  // a colormap we made for a non-default visual
  XIC inputContext = nullptr;  // a top-level window's, when an input method is open
};

struct State {
  Display* display = nullptr;
  int screen = 0;
  std::string name;
  Atom wmProtocols = 0;
  Atom wmDeleteWindow = 0;
  std::map<Window, WindowRecord> windows;
  XIM inputMethod = nullptr;
  bool inputMethodTried = false;  // whether x11_NeedInputMethod has run since Open
  bool detectableRepeat = false;  // the server sends no release between repeats
  std::bitset<256> filteredPresses;  // key codes whose press the input method took
  unsigned lastFilteredKeycode = 0;
  unsigned composedKeycode = 0;  // the key that completed the composition being translated
};

State& x11_State();
Display* x11_Display();  // raises Error when the display is not open
WindowRecord* x11_FindWindow(Window window);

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

// GLX side: the visual for a format index of the default screen, or null.
const XVisualInfo* glx_VisualForFormat(int format);
bool glx_Available();
void glx_Reset();  // forget cached visuals when the display closes
// True when the server's GLX extension string for the screen names extension.
bool glx_HasExtension(const char* extension);

}  // namespace platform::x11
