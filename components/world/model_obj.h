// The OBJ loader (with its MTL files) behind LoadModel
// (components/world/model_loader.h). Internal to the loaders.
//
// Needs tinyobjloader (Debian's libtinyobjloader-dev header; its
// implementation is compiled into model_obj_library.cpp).
#pragma once

#include <cstdint>
#include <span>

#include "components/world/model.h"
#include "components/world/model_source.h"
#include "platform/export.h"

// Loads an OBJ model from its file's bytes; MTL files and textures are read
// through source. Raises EModelError through source.
OGLVIEW_API TModel LoadObj(std::span<const uint8_t> data, TModelSource& source);
