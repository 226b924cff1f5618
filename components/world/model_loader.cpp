#include "components/world/model_loader.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "components/world/model_gltf.h"
#include "components/world/model_obj.h"
#include "components/world/model_source.h"

TModelFormat ModelFormatOf(const std::string& path) {
  std::string ext = path.substr(std::min(path.size(), path.find_last_of('.')));
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  if (path.find_last_of("/\\") != std::string::npos && path.find_last_of('.') < path.find_last_of("/\\")) ext.clear();
  if (ext == ".gltf") return TModelFormat::Gltf;
  if (ext == ".glb") return TModelFormat::Glb;
  if (ext == ".obj") return TModelFormat::Obj;
  throw EModelError(path + ": not a model file this loader knows (.gltf, .glb or .obj)");
}

namespace {

// owned: the bytes of data when the loader may free them early.
TModel Load(std::span<const uint8_t> data, TModelFormat format, TModelSource& source,
            std::vector<uint8_t>* owned = nullptr) {
  switch (format) {
    case TModelFormat::Gltf: return LoadGltf(data, false, source, owned);
    case TModelFormat::Glb: return LoadGltf(data, true, source, owned);
    case TModelFormat::Obj: return LoadObj(data, source);
  }
  source.Fail("unknown model format");
}

// The folder of a UTF-8 path, "" for a bare file name.
std::string DirectoryOf(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  if (slash == std::string::npos) return "";
  // The root keeps its separator ("/", "C:\\").
  if (slash == 0 || (slash == 2 && path[1] == ':')) return path.substr(0, slash + 1);
  return path.substr(0, slash);
}

}  // namespace

TModel LoadModel(const std::string& path, std::vector<std::string>* files) {
  if (files) files->clear();
  TModelSource source(path, DirectoryOf(path));
  source.KeepFileNames(files);
  if (files) files->push_back(path);
  const TModelFormat format = ModelFormatOf(path);
  std::vector<uint8_t> data = source.ReadFile(path);
  return Load(data, format, source, &data);
}

TModel LoadModelFromMemory(std::span<const uint8_t> data, TModelFormat format, const std::string& name,
                           const std::string& directory) {
  TModelSource source(name, directory);
  source.CountFileBytes(data.size(), name);
  return Load(data, format, source);
}
