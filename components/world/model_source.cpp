#include "components/world/model_source.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "components/world/model_loader.h"

namespace {

// A UTF-8 path as the file system takes it (on Windows the narrow string
// would be read in the ANSI code page).
std::filesystem::path PathOf(const std::string& utf8) {
  return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

std::string Utf8Of(const std::filesystem::path& path) {
  std::u8string s = path.u8string();
  return std::string(reinterpret_cast<const char*>(s.data()), s.size());
}

}  // namespace

std::string DescribeBytes(uint64_t bytes) {
  char text[64];
  if (bytes >= (uint64_t{1} << 20))
    std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(bytes) / (1 << 20));
  else
    std::snprintf(text, sizeof text, "%llu bytes", static_cast<unsigned long long>(bytes));
  return text;
}

TModelSource::TModelSource(std::string name, std::string directory)
    : name_(std::move(name)), directory_(std::move(directory)) {}

void TModelSource::Fail(const std::string& what) const { throw EModelError(name_ + ": " + what); }

std::string TModelSource::Resolve(const std::string& relative) const {
  std::filesystem::path p = PathOf(relative);
  if (p.is_absolute() || directory_.empty()) return relative;
  return Utf8Of(PathOf(directory_) / p);
}

void TModelSource::CountFileBytes(uint64_t bytes, const std::string& file) {
  if (bytes > kModelFileLimit - file_bytes_) {
    if (file == name_)
      Fail("the file is " + DescribeBytes(bytes) + ", more than the " + DescribeBytes(kModelFileLimit) +
           " a model may have");
    Fail(file + ": " + DescribeBytes(bytes) + " would take the model's files past the " +
         DescribeBytes(kModelFileLimit) + " a model may have");
  }
  file_bytes_ += bytes;
}

void TModelSource::Reserve(uint64_t bytes, const std::string& what) {
  if (bytes > kModelMemoryLimit - memory_bytes_)
    Fail(what + ": " + DescribeBytes(bytes) + " would take the model past the " +
         DescribeBytes(kModelMemoryLimit) + " of data a model may decode to");
  memory_bytes_ += bytes;
}

std::vector<uint8_t> TModelSource::ReadFile(const std::string& path) {
  // The model's own file is named by its name alone; others after it.
  const std::string prefix = path == name_ ? std::string() : path + ": ";
  if (files_ && std::find(files_->begin(), files_->end(), path) == files_->end()) files_->push_back(path);
  std::error_code ec;
  std::filesystem::path p = PathOf(path);
  std::filesystem::file_status status = std::filesystem::status(p, ec);
  if (ec || !std::filesystem::exists(status))
    Fail(prefix + "cannot open: " + (ec ? ec.message() : std::string("no such file")));
  if (!std::filesystem::is_regular_file(status)) Fail(prefix + "not a regular file");
  uint64_t size = std::filesystem::file_size(p, ec);
  if (ec) Fail(prefix + "cannot read its size: " + ec.message());
  CountFileBytes(size, path);

#ifdef _WIN32
  FILE* f = _wfopen(p.c_str(), L"rb");
#else
  FILE* f = std::fopen(p.c_str(), "rb");
#endif
  if (!f) Fail(prefix + "cannot open: " + std::strerror(errno));
  std::vector<uint8_t> data(static_cast<size_t>(size));
  size_t got = data.empty() ? 0 : std::fread(data.data(), 1, data.size(), f);
  bool error = std::ferror(f) != 0;
  std::fclose(f);
  // A file that shrank while being read is short; one that grew is read as
  // far as its size said.
  if (error || got != data.size())
    Fail(prefix + "read " + std::to_string(got) + " of its " + std::to_string(size) + " bytes");
  return data;
}
