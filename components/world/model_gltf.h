// The glTF 2.0 loader (.gltf and .glb) behind LoadModel
// (components/world/model_loader.h). Internal to the loaders.
//
// Needs tinygltf (Debian's libtinygltf-dev header, with nlohmann-json; its
// implementation is compiled into model_gltf_library.cpp).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "components/world/model.h"
#include "components/world/model_source.h"
#include "platform/export.h"

// Loads a glTF model from its file's bytes: JSON (binary false) or a GLB
// container (binary true). When owned holds those bytes, it is emptied as
// soon as tinygltf has parsed them, so that the model's own arrays can take
// their memory. Raises EModelError through source.
OGLVIEW_API TModel LoadGltf(std::span<const uint8_t> data, bool binary, TModelSource& source,
                std::vector<uint8_t>* owned = nullptr);
