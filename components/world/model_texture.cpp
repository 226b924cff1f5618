#include "components/world/model_texture.h"

#include <climits>
#include <cstring>

// The decoder itself, for the four formats models use, from memory only.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_MAX_DIMENSIONS kModelTextureSideLimit
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

TModelTexture DecodeModelTexture(std::span<const uint8_t> bytes, TModelSource& source, const std::string& what) {
  if (bytes.empty()) source.Fail(what + ": empty image");
  if (bytes.size() > INT_MAX) source.Fail(what + ": image data too large");
  const int size = static_cast<int>(bytes.size());
  int width = 0, height = 0, channels = 0;
  if (!stbi_info_from_memory(bytes.data(), size, &width, &height, &channels))
    source.Fail(what + ": not a PNG, JPEG, BMP or TGA image it can read (" + stbi_failure_reason() + ")");
  if (width <= 0 || height <= 0 || width > kModelTextureSideLimit || height > kModelTextureSideLimit)
    source.Fail(what + ": image of " + std::to_string(width) + " x " + std::to_string(height) +
                " pixels; textures may have at most " + std::to_string(kModelTextureSideLimit) + " a side");
  source.Reserve(uint64_t(width) * uint64_t(height) * 4, what);
  unsigned char* pixels = stbi_load_from_memory(bytes.data(), size, &width, &height, &channels, 4);
  if (!pixels) source.Fail(what + ": cannot decode the image (" + stbi_failure_reason() + ")");
  TModelTexture texture;
  texture.width = width;
  texture.height = height;
  texture.rgba.assign(pixels, pixels + size_t(width) * size_t(height) * 4);
  stbi_image_free(pixels);
  return texture;
}
