// WakeWindow on Win32: a WM_NULL posted to the window's queue, which may be
// done from any thread.
#include "tests/support/wake_window.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

void WakeWindow(uintptr_t nativeWindow) { PostMessageW(reinterpret_cast<HWND>(nativeWindow), WM_NULL, 0, 0); }
