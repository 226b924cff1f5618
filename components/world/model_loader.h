// Loading model files into a TModel (components/world/model.h): glTF 2.0
// (.gltf with its buffers and images, or a single .glb) through tinygltf,
// OBJ with its MTL through tinyobjloader, base-colour textures through
// stb_image (PNG, JPEG, BMP, TGA).
//
// What a file gives: glTF's node tree of the default scene (or of the first,
// or every parentless node when the file has no scene), its triangle
// primitives (strips and fans become triangles; points and lines are left
// out), base colour factor and texture as ambient and diffuse (the
// texture's KHR_texture_transform applied to its coordinates), emissive
// factor as emission. OBJ: one root node holding a primitive per material,
// Ka/Kd/Ks/Ke/Ns as GL's material, map_Kd as the texture. Normals the file
// lacks are computed: flat for glTF (as its format asks), smooth across
// shared vertices for OBJ.
//
// Broken files raise EModelError naming the file and what is wrong, and
// never crash, hang or allocate without bound: every file read (the model,
// its buffers, MTL and images) must be a regular file, and all of them
// together at most kModelFileLimit bytes; what they decode to (vertices,
// indices, pixels) at most kModelMemoryLimit bytes; a model draws at most
// kModelTriangleLimit triangles (counting each node that draws a mesh
// again). Indices, counts, offsets, accessor types, node trees and numbers
// (infinite or NaN) are all checked, sparse accessors' too (their values
// replace the elements they name); a glTF file that requires an extension
// this loader lacks (mesh compression among them) is refused by name.
//
// Needs no GL: the loaders are plain C++ over the three libraries.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "components/world/model.h"
#include "platform/export.h"

// The file formats LoadModel knows.
enum class TModelFormat : uint8_t {
  Gltf,  // glTF 2.0 JSON (.gltf), buffers and images inline or in files beside it
  Glb,   // binary glTF (.glb)
  Obj,   // Wavefront OBJ (.obj) with its MTL files
};

// The most bytes a model may read from files, all its files together
// (256 MiB): more than any model a view can show at interactive rates, and
// little enough that a 32-bit process has room for what it decodes to.
inline constexpr uint64_t kModelFileLimit = uint64_t{256} << 20;

// The most bytes a model's decoded data may take in memory (vertices,
// indices, texture pixels): 512 MiB.
inline constexpr uint64_t kModelMemoryLimit = uint64_t{512} << 20;

// The most triangles a model may draw, each instance of a mesh counted
// (16 777 216).
inline constexpr uint64_t kModelTriangleLimit = uint64_t{1} << 24;

// The format a file name's extension names (case ignored); raises
// EModelError naming the file when it is none of .gltf, .glb and .obj.
OGLVIEW_API TModelFormat ModelFormatOf(const std::string& path);

// Loads the model file at path (UTF-8), its format chosen by its extension.
// Files it refers to are found relative to its folder. Raises EModelError.
// files, when given, receives every file the load read or tried to read
// (path first, then its buffers, MTL files and images), also when it fails:
// what a change of which could change the model.
OGLVIEW_API TModel LoadModel(const std::string& path, std::vector<std::string>* files = nullptr);

// Loads a model from bytes already in memory, as LoadModel would load a
// file holding them: name is what error messages call it, and files it
// refers to are found relative to directory ("" for the working directory).
// Raises EModelError.
OGLVIEW_API TModel LoadModelFromMemory(std::span<const uint8_t> data, TModelFormat format, const std::string& name,
                           const std::string& directory);
