// Palettes on Wayland: none. Wayland's buffers are true colour, so no
// window ever needs a palette; the calls refuse, as on a true-colour X screen.
#include "platform/wayland/wl_internal.h"

namespace platform::wl {

PaletteHandle wl_CreatePalette(const std::vector<PaletteEntry>&) { return 0; }
bool wl_DeletePalette(PaletteHandle) { return false; }
bool wl_SelectPalette(WindowId, PaletteHandle, bool) { return false; }
int wl_RealizePalette(WindowId) { return 0; }

}  // namespace platform::wl
