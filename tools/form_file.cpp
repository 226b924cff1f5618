// Reading stored form files for the tools.
#include "tools/form_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "components/world/ogl_mesh.h"
#include "framework/core/object.h"
#include "framework/streams/binary_reader.h"
#include "framework/streams/text_form.h"
#include "framework/windowing/forms.h"

namespace {

// Entry names compare without regard to case, as the reader finds them.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

// Reads into a stand-in root of any class, and leaves unknown handlers empty.
class TToolReader : public TBinaryReader {
 public:
  TToolReader(std::span<const uint8_t> data, bool standIn, TFormFile& form)
      : TBinaryReader(data), standIn_(standIn), form_(form) {}

 protected:
  bool AcceptsRootClass(const std::string& className, const TComponent& root) const override {
    return standIn_ || TBinaryReader::AcceptsRootClass(className, root);
  }
  bool MethodMissing(const std::string& name) override {
    std::vector<std::string>& missing = form_.missingHandlers;
    if (std::find(missing.begin(), missing.end(), name) == missing.end()) missing.push_back(name);
    return true;
  }
  void EntryFound(TPersistent* object, std::string_view name, size_t nameOffset) override {
    if (auto* c = dynamic_cast<TComponent*>(object)) form_.entryOffsets[{c, Lower(name)}] = nameOffset;
  }
  void ValueNotTaken(const TValueNotTaken& value) override {
    std::string what = value.path + " = " + value.stored + " is not taken";
    if (value.prop->range) what += " (allowed: " + value.prop->range->Text() + ")";
    notTaken.push_back({value.nameOffset, what + "; it stays " + value.kept});
  }

 public:
  // The values not taken, with where each entry starts, in order.
  std::vector<std::pair<size_t, std::string>> notTaken;

 private:
  bool standIn_;
  TFormFile& form_;
};

// The root class a binary stream names: the short string after "TPF0".
std::string RootClassName(std::span<const uint8_t> binary) {
  if (binary.size() < 5) return {};
  size_t length = binary[4];
  if (binary.size() < 5 + length) return {};
  return std::string(reinterpret_cast<const char*>(binary.data()) + 5, length);
}

std::string Describe(const EStreamReadError& e) { return e.Where().empty() ? e.What() : e.Where() + ": " + e.What(); }

}  // namespace

#ifndef _WIN32
namespace {

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a file";
}

[[noreturn]] void Refuse(const char* what, int error) { throw TFormFileError(what + std::string(std::strerror(error))); }

[[noreturn]] void TooLarge(uintmax_t size) {
  throw TFormFileError(std::to_string(size) + " bytes, larger than " + std::to_string(kMaxFormFileSize >> 20) +
                       " MiB: not a form (refused unread)");
}

}  // namespace

std::vector<uint8_t> ReadFormFileBytes(const std::string& path) {
  // Looked at first: opening a FIFO to read waits for a writer.
  struct stat st;
  if (stat(path.c_str(), &st) != 0) Refuse("cannot open: ", errno);
  if (!S_ISREG(st.st_mode)) throw TFormFileError(std::string("not a regular file (") + KindOf(st.st_mode) + ")");
  // Without waiting all the same, should a FIFO take the file's place
  // between the look and the open; what was opened is looked at again.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) Refuse("cannot open: ", errno);
  std::vector<uint8_t> bytes;
  try {
    if (fstat(fd, &st) != 0) Refuse("cannot open: ", errno);
    if (!S_ISREG(st.st_mode)) throw TFormFileError(std::string("not a regular file (") + KindOf(st.st_mode) + ")");
    if (uintmax_t(st.st_size) > kMaxFormFileSize) TooLarge(uintmax_t(st.st_size));
    // The size it has now, and one byte more to see it grow past the limit.
    bytes.resize(size_t(st.st_size) + 1);
    size_t got = 0;
    for (;;) {
      if (got == bytes.size()) {
        if (bytes.size() > kMaxFormFileSize) TooLarge(bytes.size());
        bytes.resize(std::min(bytes.size() * 2, kMaxFormFileSize + 1));
      }
      ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) Refuse("cannot read: ", errno);
      if (n == 0) break;
      got += size_t(n);
    }
    bytes.resize(got);
  } catch (...) {
    close(fd);
    throw;
  }
  close(fd);
  return bytes;
}
#else
std::vector<uint8_t> ReadFormFileBytes(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::file_status status = fs::status(path, ec);
  if (status.type() == fs::file_type::not_found) throw TFormFileError(std::string("cannot open: ") + std::strerror(ENOENT));
  if (ec) throw TFormFileError("cannot open: " + ec.message());
  if (status.type() == fs::file_type::directory) throw TFormFileError("not a regular file (a directory)");
  if (status.type() != fs::file_type::regular) throw TFormFileError("not a regular file");
  uintmax_t size = fs::file_size(path, ec);
  if (!ec && size > kMaxFormFileSize)
    throw TFormFileError(std::to_string(size) + " bytes, larger than " + std::to_string(kMaxFormFileSize >> 20) +
                         " MiB: not a form (refused unread)");
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) throw TFormFileError(std::string("cannot open: ") + std::strerror(errno));
  std::vector<uint8_t> bytes;
  uint8_t buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
    if (bytes.size() + n > kMaxFormFileSize) {
      std::fclose(f);
      throw TFormFileError("larger than " + std::to_string(kMaxFormFileSize >> 20) + " MiB: not a form");
    }
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  bool failed = std::ferror(f);
  int error = errno;
  std::fclose(f);
  if (failed) throw TFormFileError(std::string("cannot read: ") + std::strerror(error));
  return bytes;
}
#endif

std::string FolderOf(const std::string& path) { return std::filesystem::path(path).parent_path().string(); }

std::vector<std::string> ModelFilesOf(const TComponent& root) {
  std::vector<std::string> files;
  for (int i = 0; i < root.ComponentCount(); ++i)
    if (auto* mesh = dynamic_cast<TOGLMesh*>(root.Components(i)))
      for (const std::string& file : mesh->ModelFiles())
        if (std::find(files.begin(), files.end(), file) == files.end()) files.push_back(file);
  return files;
}

TFormFile ReadForm(std::span<const uint8_t> bytes, const std::string& folder) {
  bool text = !HasFormSignature(bytes);
  std::string_view source(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  auto fail = [](const EStreamReadError& e) { return TFormFileError(e.Place() + ": " + Describe(e)); };

  TTextFormMap map;
  std::vector<uint8_t> binary;
  if (text) {
    if (size_t nul = source.find('\0'); nul != std::string_view::npos)
      throw fail(ErrorInText(EStreamReadError(nul, "", "a text form holds no NUL bytes (is this a form?)"), source,
                             nul));
    try {
      binary = FormTextToBinary(source, &map);
    } catch (const EStreamReadError& e) {
      throw fail(e);
    }
  }
  std::span<const uint8_t> stream = text ? std::span<const uint8_t>(binary) : bytes;

  TFormFile form;
  std::string className = RootClassName(stream);
  const TClassInfo* info = className.empty() ? nullptr : FindClass(className);
  bool standIn = !info || !info->create || !info->InheritsFrom(TComponent::StaticClass());
  form.root.reset(standIn ? new TForm(nullptr) : info->create(nullptr));
  try {
    TToolReader reader(stream, standIn, form);
    reader.SetBaseDirectory(folder);
    reader.ReadRootComponent(form.root.get());
    form.problems = reader.Problems();
    for (const auto& [offset, what] : reader.notTaken) {
      EStreamReadError at(offset, "", "");
      std::string place = text ? ErrorInText(at, source, map.TextOffset(offset)).Place() : at.Place();
      form.warnings.push_back(place + ": warning: " + what);
    }
  } catch (const EStreamReadError& e) {
    throw fail(text ? ErrorInText(e, source, map.TextOffset(e.Offset())) : e);
  } catch (const Exception& e) {
    throw TFormFileError(e.Message());
  }
  if (text) {
    form.text = std::string(source);
    form.textMap = std::move(map);
  }
  return form;
}

std::string TFormFile::PathOf(const TComponent* component) const {
  if (!component) return {};
  std::string name = component->Name().empty() ? "<" + std::string(component->ClassName()) + ">" : component->Name();
  if (component == root.get() || !root) return name;
  return (root->Name().empty() ? std::string(root->ClassName()) : root->Name()) + "." + name;
}

std::string TFormFile::PlaceOf(const TComponent* component, std::string_view entry) const {
  auto it = entryOffsets.find({component, Lower(entry)});
  if (it == entryOffsets.end()) return {};
  EStreamReadError at(it->second, "", "");
  if (text.empty()) return at.Place();
  return ErrorInText(at, text, textMap.TextOffset(it->second)).Place();
}

TOGLScene* SceneOf(TComponent* view) { return dynamic_cast<TOGLScene*>(view); }

TComponent* TFormFile::FindView(const std::string& name) const {
  if (!root) return nullptr;
  // The root is tried before its components, and an empty name matches the first view. The loop
  // below does not descend into the components' own lists.
  if (SceneOf(root.get()) && (name.empty() || SameText(root->Name(), name))) return root.get();
  for (int i = 0; i < root->ComponentCount(); ++i) {
    TComponent* c = root->Components(i);
    if (SceneOf(c) && (name.empty() || SameText(c->Name(), name))) return c;
  }
  return nullptr;
}
