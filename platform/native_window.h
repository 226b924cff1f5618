// For tests only: the system's own handle of one of the platform's windows
// (X11: the Window, Win32: the HWND) and the id of a native window of ours,
// through the backend's table. Window ids are generation-checked and name no
// native window; tests that examine windows from outside reach the handle
// through tests/support/native_window.h, which wraps these. The framework and
// programs never include this header.
#pragma once

#include <cstdint>

#include "platform/export.h"
#include "platform/platform.h"

namespace platform::testing {

// The native handle of window, 0 for a window that is not ours (stale,
// foreign) and on backends without native windows (headless, Wayland).
OGLVIEW_API uintptr_t NativeWindowHandle(WindowId window);
// The id of the native window native, 0 when it is not one of ours.
OGLVIEW_API WindowId WindowOfNativeHandle(uintptr_t native);

}  // namespace platform::testing
