// The system's own handle of one of the platform's windows (X11: the Window,
// Win32: the HWND), and the platform's id of a native window it made, for
// tests that examine or drive windows from outside the code under test (X
// probes, the XTEST and Win32 input rigs, Win32 calls). The platform's ids
// are generation-checked and say nothing of the native window; only tests
// reach through them, by this narrow door, never the framework. Includes no
// window-system header.
#pragma once

#include <cstdint>
#include <type_traits>

#include "platform/platform.h"

namespace probe {

// The native handle of window: a live window's, or the one a window of ours
// had when it was last seen live here (so that a test can see the system's
// window is gone too); 0 for an id never seen live and on backends without
// native windows (headless, Wayland).
uintptr_t NativeHandle(platform::WindowId window);
// The platform's id of the native window native; 0 when it is not one of
// ours.
platform::WindowId WindowOfNative(uintptr_t native);

// NativeHandle as the system's type (an HWND, an X Window).
template <class T>
T NativeWindow(platform::WindowId window) {
  if constexpr (std::is_pointer_v<T>) return reinterpret_cast<T>(NativeHandle(window));
  else return T(NativeHandle(window));
}

}  // namespace probe
