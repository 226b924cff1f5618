// TBitmapData: a picture as a plain value: width, height and RGBA bytes,
// four a pixel, rows top first, no padding between rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct TBitmapData {
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> Pixels;  // Width * Height * 4 bytes

  bool Empty() const { return Width <= 0 || Height <= 0; }
  size_t Stride() const { return size_t(Width) * 4; }
  const uint8_t* Pixel(int x, int y) const { return Pixels.data() + size_t(y) * Stride() + size_t(x) * 4; }
  bool operator==(const TBitmapData&) const = default;
};
