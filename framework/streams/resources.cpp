// The registry of named resources linked into the program, then the
// program's own resource section.
#include "framework/streams/resources.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "platform/base.h"

namespace {
// Looks a name up in a process-wide map first and asks the platform only on a miss, so a
// registered entry hides a module resource of the same name.
struct CaseLess {
  bool operator()(const std::string& a, const std::string& b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
  }
};
// Built on first use, so static objects in other files can register during start-up whatever the
// order of their initialisers.
std::map<std::string, std::span<const uint8_t>, CaseLess>& Resources() {
  static std::map<std::string, std::span<const uint8_t>, CaseLess> resources;
  return resources;
}
}  // namespace

void RegisterResource(std::string_view name, std::span<const uint8_t> data) { Resources()[std::string(name)] = data; }

std::optional<std::span<const uint8_t>> FindResource(std::string_view name) {
  auto it = Resources().find(std::string(name));
  if (it != Resources().end()) return it->second;
  return platform::FindModuleResource(std::string(name));
}
