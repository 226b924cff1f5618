// The native handles through platform/native_window.h. The handle of every
// window seen live is kept, so that a test can still look for a window the
// platform has let go of (to see that the system's window went with it).
#include "tests/support/native_window.h"

#include <unordered_map>

#include "platform/native_window.h"

namespace probe {

namespace {
std::unordered_map<platform::WindowId, uintptr_t>& Seen() {
  static std::unordered_map<platform::WindowId, uintptr_t> seen;
  return seen;
}
}  // namespace

uintptr_t NativeHandle(platform::WindowId window) {
  if (uintptr_t live = platform::testing::NativeWindowHandle(window)) return Seen()[window] = live;
  auto it = Seen().find(window);
  return it == Seen().end() ? 0 : it->second;
}

platform::WindowId WindowOfNative(uintptr_t native) {
  platform::WindowId id = platform::testing::WindowOfNativeHandle(native);
  if (id) Seen()[id] = native;
  return id;
}

}  // namespace probe
