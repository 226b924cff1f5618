// Whole files into memory, refused by what they are before they are opened.
#include "framework/streams/file_read.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "framework/core/exceptions.h"

namespace {

namespace fs = std::filesystem;

[[noreturn]] void Fail(const std::string& path, const std::string& why) { throw EReadError(path + ": " + why); }

const char* KindOf(fs::file_type type) {
  switch (type) {
    case fs::file_type::directory: return "a directory";
    case fs::file_type::fifo: return "a FIFO";
    case fs::file_type::character: return "a character device";
    case fs::file_type::block: return "a block device";
    case fs::file_type::socket: return "a socket";
    default: return "not a file";
  }
}

std::string TooLarge(size_t limit) {
  return "larger than the " + std::to_string(limit) + " bytes a file may have here: refused";
}

}  // namespace

std::vector<uint8_t> ReadWholeFile(const std::string& path, size_t limit) {
  fs::path p(std::u8string(reinterpret_cast<const char8_t*>(path.data()), path.size()));
  std::error_code ec;
  fs::file_status status = fs::status(p, ec);
  if (status.type() == fs::file_type::not_found) Fail(path, "cannot open: no such file");
  if (ec) Fail(path, "cannot open: " + ec.message());
  if (status.type() != fs::file_type::regular) Fail(path, std::string("not a regular file (") + KindOf(status.type()) + ")");
  uintmax_t size = fs::file_size(p, ec);
  if (ec) Fail(path, "cannot read its size: " + ec.message());
  if (size > limit) Fail(path, TooLarge(limit));
#ifdef _WIN32
  FILE* f = _wfopen(p.c_str(), L"rb");
#else
  FILE* f = std::fopen(p.c_str(), "rb");
#endif
  if (!f) Fail(path, std::string("cannot open: ") + std::strerror(errno));
  // The size it had, and one byte more to see it grow past the limit.
  std::vector<uint8_t> bytes(size_t(size) + 1);
  size_t got = 0;
  for (;;) {
    if (got == bytes.size()) {
      if (bytes.size() > limit) break;
      bytes.resize(std::min(bytes.size() * 2, limit + 1));
    }
    size_t n = std::fread(bytes.data() + got, 1, bytes.size() - got, f);
    got += n;
    if (n == 0) break;
  }
  bool failed = std::ferror(f) != 0;
  int error = errno;
  std::fclose(f);
  if (failed) Fail(path, std::string("cannot read: ") + std::strerror(error));
  if (got > limit) Fail(path, TooLarge(limit));
  bytes.resize(got);
  return bytes;
}
