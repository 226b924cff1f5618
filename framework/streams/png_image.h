// PNG files for TBitmapData, through libpng: RGBA with 8 bits a channel,
// rows top first, as the picture holds them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "framework/core/bitmap_data.h"
#include "platform/export.h"

// The PNG encoding of picture; raises EWriteError when libpng refuses it
// (an empty or inconsistent picture).
OGLVIEW_API std::vector<uint8_t> EncodePng(const TBitmapData& picture);
// The picture a PNG holds, converted to RGBA 8-8-8-8; raises EReadError
// naming what is wrong with the bytes.
OGLVIEW_API TBitmapData DecodePng(std::span<const uint8_t> bytes);

// Writes picture to path as PNG, beside it first and then renamed over it
// (ReplaceFile): a failure names the path and the reason and leaves what was
// there untouched.
OGLVIEW_API void WritePng(const TBitmapData& picture, const std::string& path);
// Reads a PNG file; a failure names the path.
OGLVIEW_API TBitmapData ReadPng(const std::string& path);
