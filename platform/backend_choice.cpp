// Which backend Open uses: the one OGLVIEW_PLATFORM names, else the first of
// the build's automatic backends whose window system answers (Wayland before
// X11 on Linux). When none answers, the error is the last one tried (X11's
// "cannot open display", as programs have always seen it) followed by the
// others' in brackets.
#include <cstdlib>

#include "platform/seam.h"

namespace platform {
namespace {

// The order Open tries them in.
const Backend* const kBackends[] = {
#ifdef _WIN32
    &kWin32Backend,
#else
    &kWaylandBackend,
    &kX11Backend,
    &kHeadlessBackend,
#endif
};

const Backend* g_active = kBackends[0];

std::string BackendNames() {
  std::string names;
  for (const Backend* b : kBackends) names += (names.empty() ? "" : ", ") + std::string(b->name);
  return names;
}

// Opens b, once its tables are known to be whole.
void OpenBackend(const Backend* b) {
  if (!Complete(*b->windows) || !Complete(*b->contexts))
    throw Error("platform: the " + std::string(b->name) + " backend leaves an operation of its table empty");
  g_active = b;
  b->windows->open();
}

}  // namespace

std::span<const Backend* const> Backends() { return kBackends; }
const Backend& ActiveBackend() { return *g_active; }

void ChooseAndOpenBackend() {
  const char* forced = std::getenv("OGLVIEW_PLATFORM");
  if (forced && *forced) {
    for (const Backend* b : kBackends)
      if (std::string_view(b->name) == forced) {
        OpenBackend(b);
        return;
      }
    throw Error("OGLVIEW_PLATFORM: no backend '" + std::string(forced) + "' in this build (it has " +
                BackendNames() + ")");
  }
  std::string tried;
  for (const Backend* b : kBackends) {
    if (!b->automatic) continue;
    try {
      OpenBackend(b);
      return;
    } catch (const Error& e) {
      tried = tried.empty() ? e.what() : std::string(e.what()) + " (and " + tried + ")";
    }
  }
  throw Error(tried.empty() ? "OGLVIEW_PLATFORM: not set, and this build has no backend that opens by itself"
                            : tried);
}

}  // namespace platform
