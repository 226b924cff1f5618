// GDI palettes: CreatePalette from the entries, selected into a view's own
// DC and realised there. The window procedure turns WM_QUERYNEWPALETTE and
// WM_PALETTECHANGED into colormapChanged events for the views.
#include <vector>

#include "platform/win32/win32_internal.h"

namespace platform {
using namespace win32;

PaletteHandle CreatePalette(const std::vector<PaletteEntry>& entries) {
  if (entries.empty()) return 0;
  std::vector<unsigned char> buffer(sizeof(LOGPALETTE) + entries.size() * sizeof(PALETTEENTRY));
  auto* log = reinterpret_cast<LOGPALETTE*>(buffer.data());
  log->palVersion = 0x300;
  log->palNumEntries = WORD(entries.size());
  PALETTEENTRY* out = log->palPalEntry;
  for (size_t i = 0; i < entries.size(); ++i)
    out[i] = {entries[i].red, entries[i].green, entries[i].blue, entries[i].flags};
  return PaletteHandle(::CreatePalette(log));
}

bool DeletePalette(PaletteHandle palette) {
  if (!palette) return false;
  HPALETTE p = reinterpret_cast<HPALETTE>(palette);
  // A DC must not keep a deleted palette selected.
  for (auto& [w, record] : win32_State().windows)
    if (record.palette == p) {
      SelectPalette(record.dc, HPALETTE(GetStockObject(DEFAULT_PALETTE)), TRUE);
      record.palette = nullptr;
    }
  return DeleteObject(p) != 0;
}

bool SelectPalette(DCHandle dc, PaletteHandle palette, bool background) {
  HDC hdc = reinterpret_cast<HDC>(dc);
  if (!::SelectPalette(hdc, reinterpret_cast<HPALETTE>(palette), background)) return false;
  if (HWND w = WindowFromDC(hdc))
    if (WindowRecord* record = win32_FindWindow(w)) record->palette = reinterpret_cast<HPALETTE>(palette);
  return true;
}

int RealizePalette(DCHandle dc) {
  UINT n = ::RealizePalette(reinterpret_cast<HDC>(dc));
  return n == GDI_ERROR ? 0 : int(n);
}

}  // namespace platform
