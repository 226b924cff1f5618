// Wakes a message loop that waits on a window: an event for the window sent
// from outside the loop (another thread), through the window system itself:
// a ClientMessage from a connection of its own on X11, a posted WM_NULL on
// Win32. For tests that check a loop does not block past its deadline.
#pragma once

#include "platform/platform.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

inline void WakeWindow(platform::WindowId window) {
  PostMessageW(reinterpret_cast<HWND>(window), WM_NULL, 0, 0);
}
#else
#include <X11/Xlib.h>

inline void WakeWindow(platform::WindowId window) {
  if (Display* dpy = XOpenDisplay(platform::DisplayName().c_str())) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = Window(window);
    ev.xclient.message_type = XInternAtom(dpy, "WATCHDOG", False);
    ev.xclient.format = 32;
    XSendEvent(dpy, Window(window), False, NoEventMask, &ev);
    XCloseDisplay(dpy);
  }
}
#endif
