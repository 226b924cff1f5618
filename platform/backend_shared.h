// Helpers the backends share (platform/x11/, platform/win32/, platform/egl/):
// the words of an extension string, a context request as the error messages
// name it, the system's monotonic clock, and narrowing a list of candidate
// formats key by key.
// Inside the platform layer only.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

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

// Keeps of candidates (indices into a backend's list of formats) those whose
// key(i) is least; ties all stay, for the next key to decide. Called key by
// key, most important first, it ranks formats lexicographically.
template <class Key>
void KeepBest(std::vector<size_t>& candidates, Key key) {
  std::vector<size_t> best;
  decltype(key(size_t(0))) bestKey{};
  for (size_t i : candidates) {
    auto k = key(i);
    if (best.empty() || k < bestKey) {
      best.assign(1, i);
      bestKey = k;
    } else if (k == bestKey) {
      best.push_back(i);
    }
  }
  candidates.swap(best);
}

}  // namespace platform
