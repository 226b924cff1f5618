// TOGLView's palette for indexed screens: 256 entries laid out after the
// screen's own format's channel bits, with the system colours at their fixed indices for the
// 3-3-2 layout.
#include <algorithm>
#include <cmath>

#include "components/ogl_view.h"

namespace {
// Index 0 is unused.
const uint8_t kOverrideIndices[13] = {0, 3, 24, 27, 64, 67, 88, 173, 181, 236, 247, 164, 91};
// Only rows 1 to 12 are copied into a palette. The others hold nothing but 0 and 255, which
// Channel already yields exactly at the ends of its range.
const uint8_t kSystemColorEntries[20][3] = {
    {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
    {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
    {255, 246, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
    {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255},
};

// An index has 8 bits: a channel of more is masked to 8, one shifted past
// them is 0.
uint8_t Channel(int index, int bits, int shift) {
  if (bits <= 0 || shift < 0 || shift > 7) return 0;
  uint8_t mask = uint8_t((1u << std::min(bits, 8)) - 1u);
  // Rounded to nearest, ties to even (the default rounding mode).
  return uint8_t(std::nearbyint(double((index >> shift) & mask) * 255.0 / double(mask)));
}
}  // namespace

std::vector<platform::PaletteEntry> BuildPaletteEntries(const platform::SurfaceFormat& pfd) {
  std::vector<platform::PaletteEntry> entries(256);
  if (pfd.colorBits == 8)
    for (int i = 0; i < 256; ++i) {
      entries[size_t(i)].red = Channel(i, pfd.redBits, pfd.redShift);
      entries[size_t(i)].green = Channel(i, pfd.greenBits, pfd.greenShift);
      entries[size_t(i)].blue = Channel(i, pfd.blueBits, pfd.blueShift);
    }
  if (pfd.redBits == 3 && pfd.redShift == 0 && pfd.greenBits == 3 && pfd.greenShift == 3 &&
      pfd.blueBits == 2 && pfd.blueShift == 6)
    for (int k = 1; k <= 12; ++k) {
      platform::PaletteEntry& e = entries[kOverrideIndices[k]];
      e = {kSystemColorEntries[k][0], kSystemColorEntries[k][1], kSystemColorEntries[k][2], 0};
    }
  return entries;
}

bool TOGLView::SetupPalette() {
  if (palette_) {
    platform::DeletePalette(palette_);
    palette_ = 0;
  }
  platform::SurfaceFormat screen = platform::ScreenFormat();
  if (!screen.needsPalette) return false;
  palette_ = platform::CreatePalette(BuildPaletteEntries(screen));
  return true;
}
