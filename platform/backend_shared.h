// Helpers the backends share (platform/x11/, platform/win32/): the words of
// an extension string, a context request as the error messages name it, and
// the system's monotonic clock.
// Inside the platform layer only.
#pragma once

#include <string>
#include <string_view>

#include "platform/platform.h"

namespace platform {

// True when the space-separated list holds word as one of its words.
bool ListHasWord(std::string_view list, std::string_view word);
// "legacy context", "3.3 core context", "4.5 compatibility debug context",
// "OpenGL ES 3.0 context".
std::string DescribeContextRequest(const ContextRequest& request);
// The system's monotonic clock in microseconds (the window systems' clock).
int64_t SteadyMicroseconds();
// A backend whose connection went away says so here (ConnectionLost);
// Open clears it.
void SetConnectionLost(bool lost);

}  // namespace platform
