// Decoding a model's texture image (PNG, JPEG, BMP or TGA) to RGBA through
// stb_image. Internal to the loaders.
//
// Needs stb_image (Debian's libstb-dev headers; the decoder is compiled into
// model_texture.cpp). Images larger than kModelTextureSideLimit a side are
// refused before their pixels are allocated.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "components/world/model.h"
#include "components/world/model_source.h"
#include "platform/export.h"

// The widest and tallest texture a model may have, in pixels (8192).
inline constexpr int kModelTextureSideLimit = 8192;

// Decodes an image file's bytes to RGBA, reserving its pixels from the
// source's budget first; raises through source, naming what ("image 2"),
// when the bytes are no image it can decode or the image is too large.
OGLVIEW_API TModelTexture DecodeModelTexture(std::span<const uint8_t> bytes, TModelSource& source, const std::string& what);
