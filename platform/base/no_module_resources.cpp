// Linux programs have no resource section: named resources are the bytes the
// program embeds and registers with the framework (framework/streams).
#include "platform/base.h"

namespace platform {

std::optional<std::span<const uint8_t>> FindModuleResource(const std::string&) { return std::nullopt; }

}  // namespace platform
