// GDI palettes: CreatePalette from the entries, selected into a view's own
// DC and realised there. Only palettes made here are deleted or selected
// (a handle once deleted may name another GDI object later). The window
// procedure turns WM_QUERYNEWPALETTE and WM_PALETTECHANGED into
// colormapChanged events for the views.
#include <vector>

#include "platform/win32/win32_internal.h"

namespace platform::win32 {

PaletteHandle win32_CreatePalette(const std::vector<PaletteEntry>& entries) {
  // A GDI palette counts its entries in 16 bits: more would be cut short.
  if (entries.empty() || entries.size() > 0xFFFF) return 0;
  std::vector<unsigned char> buffer(sizeof(LOGPALETTE) + entries.size() * sizeof(PALETTEENTRY));
  auto* log = reinterpret_cast<LOGPALETTE*>(buffer.data());
  log->palVersion = 0x300;
  log->palNumEntries = WORD(entries.size());
  PALETTEENTRY* out = log->palPalEntry;
  for (size_t i = 0; i < entries.size(); ++i)
    out[i] = {entries[i].red, entries[i].green, entries[i].blue, entries[i].flags};
  HPALETTE palette = ::CreatePalette(log);
  if (palette) win32_State().palettes.insert(palette);
  return PaletteHandle(palette);
}

bool win32_DeletePalette(PaletteHandle palette) {
  HPALETTE p = reinterpret_cast<HPALETTE>(palette);
  if (!win32_State().palettes.erase(p)) return false;
  // A DC must not keep a deleted palette selected.
  for (WindowId id : win32_State().windows.Ids())
    if (WindowRecord& record = *win32_FindWindow(id); record.palette == p) {
      SelectPalette(record.dc, HPALETTE(GetStockObject(DEFAULT_PALETTE)), TRUE);
      record.palette = nullptr;
    }
  return DeleteObject(p) != 0;
}

bool win32_SelectPalette(WindowId window, PaletteHandle palette, bool background) {
  HPALETTE p = reinterpret_cast<HPALETTE>(palette);
  WindowRecord* record = win32_FindWindow(window);
  if (!record || !win32_State().palettes.count(p)) return false;
  if (!::SelectPalette(record->dc, p, background)) return false;
  record->palette = p;
  return true;
}

int win32_RealizePalette(WindowId window) {
  WindowRecord* record = win32_FindWindow(window);
  if (!record) return 0;
  UINT n = ::RealizePalette(record->dc);
  return n == GDI_ERROR ? 0 : int(n);
}

}  // namespace platform::win32
