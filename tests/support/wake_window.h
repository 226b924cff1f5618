// Wakes a message loop that waits on a window: an event for the window sent
// from outside the loop (another thread), through the window system itself:
// a ClientMessage from a connection of its own on X11
// (wake_window_x11.cpp), a posted WM_NULL on Win32 (wake_window_win32.cpp).
// For tests that check a loop does not block past its deadline. Includes no
// window-system header, so it goes anywhere among a test's includes.
#pragma once

#include "platform/platform.h"

void WakeWindow(platform::WindowId window);
