// TModel: the geometry and materials of a mesh as the world draws and picks
// them, in memory and independent of any GL context. Model files (glTF 2.0,
// OBJ with its MTL) load into it (components/world/model_loader.h), and the
// built-in shapes generate it; the world uploads it to each context once and
// keeps this CPU copy for picking and framing.
//
// Needs nothing but the C++ library. Leaves out animation, skins, morph
// targets, cameras and lights stored in model files.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/exceptions.h"
#include "platform/export.h"

// A model file that cannot be loaded: the message names the file and what
// is wrong ("model.glb: accessor 3: index 912 out of range (12 vertices)").
class OGLVIEW_API EModelError : public Exception { using Exception::Exception; };

// RGBA colour with float channels, 0..1.
using TModelColor = std::array<float, 4>;

// A texture's pixels: RGBA, 8 bits a channel, rows top first.
struct OGLVIEW_API TModelTexture {
  int width = 0, height = 0;   // in pixels
  std::vector<uint8_t> rgba;   // width * height * 4 bytes
};

// A material as the fixed-function pipeline takes it (glTF's base colour
// becomes ambient and diffuse; OBJ's Ka/Kd/Ks/Ns/Ke map directly).
struct OGLVIEW_API TModelMaterial {
  TModelColor ambient{0.8f, 0.8f, 0.8f, 1.0f};   // GL_AMBIENT
  TModelColor diffuse{0.8f, 0.8f, 0.8f, 1.0f};   // GL_DIFFUSE (and the base colour)
  TModelColor specular{0.0f, 0.0f, 0.0f, 1.0f};  // GL_SPECULAR
  TModelColor emission{0.0f, 0.0f, 0.0f, 1.0f};  // GL_EMISSION
  float shininess = 0.0f;                         // GL_SHININESS, 0..128
  int texture = -1;                               // base-colour texture, index into TModel::textures, -1 for none
};

// One draw: indexed triangles with per-vertex attributes.
struct OGLVIEW_API TModelPrimitive {
  std::vector<float> positions;   // x, y, z per vertex
  std::vector<float> normals;     // x, y, z per vertex, unit length (computed when the file has none)
  std::vector<float> texcoords;   // u, v per vertex (v down from the image's top row), or empty
  std::vector<uint32_t> indices;  // three per triangle, each < vertex count
  int material = -1;              // index into TModel::materials, -1: the mesh's own Color
};

// A node of the model's tree: its transform relative to its parent and what
// it draws. The tree has no cycles (the loaders refuse one).
struct OGLVIEW_API TModelNode {
  std::string name;              // as the file names it, or empty
  std::array<float, 16> matrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // local, column-major
  std::vector<int> primitives;    // indices into TModel::primitives
  std::vector<int> children;      // indices into TModel::nodes
};

// A whole model: every index in it is in range (the loaders check).
struct OGLVIEW_API TModel {
  std::vector<TModelNode> nodes;             // every node of the file's trees
  std::vector<int> roots;         // the nodes drawn, each with its subtree
  std::vector<TModelPrimitive> primitives;   // what the nodes draw
  std::vector<TModelMaterial> materials;     // what the primitives name
  std::vector<TModelTexture> textures;       // what the materials name
};
