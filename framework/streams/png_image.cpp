// PNG encoding and decoding with libpng's simplified API, which reports its
// errors through the image record instead of long jumps.
#include "framework/streams/png_image.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>

#include "framework/core/exceptions.h"
#include "framework/streams/file_replace.h"

namespace {

void Check(const TBitmapData& picture) {
  if (picture.Empty()) throw EWriteError("PNG: cannot encode an empty picture");
  if (picture.Pixels.size() != picture.Stride() * size_t(picture.Height))
    throw EWriteError("PNG: the picture holds " + std::to_string(picture.Pixels.size()) + " bytes, not " +
                      std::to_string(picture.Stride() * size_t(picture.Height)));
}

}  // namespace

std::vector<uint8_t> EncodePng(const TBitmapData& picture) {
  Check(picture);
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(picture.Width);
  image.height = png_uint_32(picture.Height);
  image.format = PNG_FORMAT_RGBA;
  // One pass into a buffer of the largest size the encoding can take (a
  // first pass only to learn the size would compress everything twice);
  // when that much memory cannot be had (a large picture in a 32-bit
  // process), the first pass after all, and a buffer of the exact size.
  png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
  auto stride = png_int_32(picture.Stride());
  std::vector<uint8_t> out;
  auto write = [&](void* buffer) {
    if (!png_image_write_to_memory(&image, buffer, &size, 0, picture.Pixels.data(), stride, nullptr))
      throw EWriteError(std::string("PNG: ") + image.message);
  };
  try {
    out.resize(size);
  } catch (const std::bad_alloc&) {
    write(nullptr);  // gives the size
    try {
      out.resize(size);
    } catch (const std::bad_alloc&) {
      throw EWriteError("PNG: not enough memory to encode a " + std::to_string(picture.Width) + "x" +
                        std::to_string(picture.Height) + " picture");
    }
  }
  write(out.data());
  out.resize(size);
  return out;
}

TBitmapData DecodePng(std::span<const uint8_t> bytes) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
    throw EReadError(std::string("PNG: ") + image.message);
  image.format = PNG_FORMAT_RGBA;
  // A header may promise any size; more than 1 GiB of pixels is refused
  // before anything is allocated.
  if (uint64_t(image.width) * image.height > (uint64_t(1) << 28)) {
    png_image_free(&image);
    throw EReadError("PNG: " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                     " is too large a picture");
  }
  TBitmapData picture;
  picture.Width = int(image.width);
  picture.Height = int(image.height);
  picture.Pixels.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, picture.Pixels.data(), 0, nullptr)) {
    std::string message = image.message;
    png_image_free(&image);
    throw EReadError("PNG: " + message);
  }
  return picture;
}

void WritePng(const TBitmapData& picture, const std::string& path) { ReplaceFile(path, EncodePng(picture)); }

TBitmapData ReadPng(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw EReadError("cannot read '" + path + "': " + std::strerror(errno));
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  try {
    return DecodePng(bytes);
  } catch (const EReadError& e) {
    throw EReadError(path + ": " + e.Message());
  }
}
