// The registry of named resources linked into the program.
#include "framework/streams/resources.h"

#include <map>
#include <strings.h>

namespace {
struct CaseLess {
  bool operator()(const std::string& a, const std::string& b) const { return strcasecmp(a.c_str(), b.c_str()) < 0; }
};
std::map<std::string, std::span<const uint8_t>, CaseLess>& Resources() {
  static std::map<std::string, std::span<const uint8_t>, CaseLess> resources;
  return resources;
}
}  // namespace

void RegisterResource(std::string_view name, std::span<const uint8_t> data) { Resources()[std::string(name)] = data; }

std::optional<std::span<const uint8_t>> FindResource(std::string_view name) {
  auto it = Resources().find(std::string(name));
  if (it == Resources().end()) return std::nullopt;
  return it->second;
}
