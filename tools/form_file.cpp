// Reading stored form files for the tools.
#include "tools/form_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "components/world/ogl_mesh.h"
#include "framework/core/object.h"
#include "framework/streams/binary_reader.h"
#include "framework/streams/text_form.h"
#include "framework/windowing/forms.h"

namespace {

// Reads into a stand-in root of any class, and leaves unknown handlers empty.
class TToolReader : public TBinaryReader {
 public:
  TToolReader(std::span<const uint8_t> data, bool standIn, std::vector<std::string>& missing)
      : TBinaryReader(data), standIn_(standIn), missing_(missing) {}

 protected:
  bool AcceptsRootClass(const std::string& className, const TComponent& root) const override {
    return standIn_ || TBinaryReader::AcceptsRootClass(className, root);
  }
  bool MethodMissing(const std::string& name) override {
    if (std::find(missing_.begin(), missing_.end(), name) == missing_.end()) missing_.push_back(name);
    return true;
  }

 private:
  bool standIn_;
  std::vector<std::string>& missing_;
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

std::vector<uint8_t> ReadFormFileBytes(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) throw TFormFileError(std::string("cannot open: ") + std::strerror(errno));
  std::vector<uint8_t> bytes;
  uint8_t buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
    if (bytes.size() + n > kMaxFormFileSize) {
      std::fclose(f);
      throw TFormFileError("larger than " + std::to_string(kMaxFormFileSize >> 20) + " MiB, not a form");
    }
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  bool failed = std::ferror(f);
  int error = errno;
  std::fclose(f);
  if (failed) throw TFormFileError(std::string("cannot read: ") + std::strerror(error));
  return bytes;
}

std::string FolderOf(const std::string& path) { return std::filesystem::path(path).parent_path().string(); }

std::vector<std::string> ModelFilesOf(const TComponent& root) {
  std::vector<std::string> files;
  for (int i = 0; i < root.ComponentCount(); ++i)
    if (auto* mesh = dynamic_cast<TOGLMesh*>(root.Components(i)); mesh && !mesh->ModelPath().empty())
      if (std::find(files.begin(), files.end(), mesh->ModelPath()) == files.end()) files.push_back(mesh->ModelPath());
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
    TToolReader reader(stream, standIn, form.missingHandlers);
    reader.SetBaseDirectory(folder);
    reader.ReadRootComponent(form.root.get());
    form.problems = reader.Problems();
  } catch (const EStreamReadError& e) {
    throw fail(text ? ErrorInText(e, source, map.TextOffset(e.Offset())) : e);
  } catch (const Exception& e) {
    throw TFormFileError(e.Message());
  }
  return form;
}

TOGLScene* SceneOf(TComponent* view) { return dynamic_cast<TOGLScene*>(view); }

TComponent* TFormFile::FindView(const std::string& name) const {
  if (!root) return nullptr;
  if (SceneOf(root.get()) && (name.empty() || SameText(root->Name(), name))) return root.get();
  for (int i = 0; i < root->ComponentCount(); ++i) {
    TComponent* c = root->Components(i);
    if (SceneOf(c) && (name.empty() || SameText(c->Name(), name))) return c;
  }
  return nullptr;
}
