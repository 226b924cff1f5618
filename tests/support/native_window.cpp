// The native handles through platform/native_window.h.
#include "tests/support/native_window.h"

#include "platform/native_window.h"

namespace probe {

uintptr_t NativeHandle(platform::WindowId window) {
  return platform::testing::NativeWindowHandle(window);
}

platform::WindowId WindowOfNative(uintptr_t native) {
  return platform::testing::WindowOfNativeHandle(native);
}

}  // namespace probe
