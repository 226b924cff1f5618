// PNG files in a build without libpng (the Windows builds): every call
// raises the error its caller expects, saying why.
#include "framework/streams/png_image.h"

#include "framework/core/exceptions.h"

namespace {
const char* const kWhy = "PNG: this build has no libpng (PNG files are not supported on Windows yet)";
}

std::vector<uint8_t> EncodePng(const TBitmapData&) { throw EWriteError(kWhy); }
TBitmapData DecodePng(std::span<const uint8_t>) { throw EReadError(kWhy); }
void WritePng(const TBitmapData&, const std::string& path) { throw EWriteError("cannot write '" + path + "': " + kWhy); }
TBitmapData ReadPng(const std::string& path) { throw EReadError("cannot read '" + path + "': " + kWhy); }
