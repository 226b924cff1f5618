// Wakes a message loop that waits on a window: an event for the window sent
// from outside the loop (another thread), through the window system itself:
// a ClientMessage from a connection of its own on X11
// (wake_window_x11.cpp), a posted WM_NULL on Win32 (wake_window_win32.cpp).
// For tests that check a loop does not block past its deadline. The window
// is given by its native handle (probe::NativeHandle, taken on the loop's
// thread: the platform's tables are the GUI thread's). Includes no
// window-system header, so it goes anywhere among a test's includes.
#pragma once

#include <cstdint>

void WakeWindow(uintptr_t nativeWindow);
