// TBitmapData: a picture as a plain value: width, height and RGBA bytes,
// four a pixel, rows top first, no padding between rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/export.h"

// A picture as 8-bit RGBA rows, top row first.
struct OGLVIEW_API TBitmapData {
  // Width in pixels.
  int Width = 0;
  // Height in pixels.
  int Height = 0;
  std::vector<uint8_t> Pixels;  // Width * Height * 4 bytes

  // Whether there is no pixel.
  bool Empty() const { return Width <= 0 || Height <= 0; }
  // Bytes per row.
  size_t Stride() const { return size_t(Width) * 4; }
  // The four bytes of the pixel at (x, y), (0, 0) top left.
  const uint8_t* Pixel(int x, int y) const { return Pixels.data() + size_t(y) * Stride() + size_t(x) * 4; }
  // Same size and the same bytes.
  bool operator==(const TBitmapData&) const = default;
};
