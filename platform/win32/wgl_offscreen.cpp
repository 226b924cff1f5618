// Offscreen drawing on Windows is not there yet: CreateOffscreen raises
// Error saying so, and no surface ever exists for the other calls.
#include "platform/win32/win32_internal.h"

namespace platform {

OffscreenHandle CreateOffscreen(int, int, const OffscreenOptions&, const ContextRequest&) {
  throw Error("WGL: offscreen surfaces are not supported yet");
}
std::string LastOffscreenError() { return {}; }
OffscreenOptions DescribeOffscreen(OffscreenHandle) { return {}; }
void ResizeOffscreen(OffscreenHandle, int, int) {}
void DestroyOffscreen(OffscreenHandle) {}
bool MakeOffscreenCurrent(OffscreenHandle) { return false; }
bool IsOffscreenCurrent(OffscreenHandle) { return false; }
void FinishOffscreen(OffscreenHandle) {}

}  // namespace platform
