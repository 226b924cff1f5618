// The native handles of platform/native_window.h, from the table of the
// backend in use (platform/seam.h).
#include "platform/native_window.h"

#include "platform/seam.h"

namespace platform::testing {

uintptr_t NativeWindowHandle(WindowId window) { return ActiveBackend().windows->nativeWindow(window); }

WindowId WindowOfNativeHandle(uintptr_t native) { return ActiveBackend().windows->windowOfNative(native); }

}  // namespace platform::testing
