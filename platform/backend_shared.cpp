// Helpers the backends share: extension-string words, context descriptions.
#include "platform/backend_shared.h"

#include <chrono>
#include <cstdio>

#include "platform/handle_table.h"

namespace platform {

namespace {
bool g_connectionLost = false;
}  // namespace

void SetConnectionLost(bool lost) { g_connectionLost = lost; }
bool ConnectionLost() { return g_connectionLost; }

// Compares whole words, so a longer name that merely begins with word does not match; an empty
// list gives false.
bool ListHasWord(std::string_view list, std::string_view word) {
  for (size_t at = 0; at < list.size();) {
    size_t end = list.find(' ', at);
    if (end == std::string_view::npos) end = list.size();
    if (list.substr(at, end - at) == word) return true;
    // Skips the space; after the last word this passes the size and ends the loop.
    at = end + 1;
  }
  return false;
}

std::string DescribeHandle(uint64_t id) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(id));
  return text;
}

std::string DescribeContextRequest(const ContextRequest& r) {
  std::string version = std::to_string(r.major) + "." + std::to_string(r.minor);
  std::string what = r.api == ContextAPI::openGLES          ? "OpenGL ES " + version
                     : r.major == 0 && r.minor == 0       ? std::string("legacy")
                     : r.profile == ContextProfile::core ? version + " core"
                                                          : version + " compatibility";
  if (r.debug) what += " debug";
  return what + " context";
}

int64_t SteadyMicroseconds() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace platform
