#include "components/world/model_obj.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <new>
#include <sstream>
#include <string>
#include <unordered_map>

#include <tiny_obj_loader.h>

#include "components/world/model_geometry.h"
#include "components/world/model_loader.h"
#include "components/world/model_texture.h"

namespace {

// MTL files through the source (regular files within the budget). The
// first failure is kept: it is the model's error when no MTL file named on
// an mtllib line could be read.
class TMaterialReader : public tinyobj::MaterialReader {
 public:
  explicit TMaterialReader(TModelSource& source) : source_(source) {}

  bool operator()(const std::string& name, std::vector<tinyobj::material_t>* materials,
                  std::map<std::string, int>* names, std::string* warn, std::string* err) override {
    std::vector<uint8_t> bytes;
    try {
      bytes = source_.ReadFile(source_.Resolve(name));
    } catch (const EModelError& e) {
      if (error.empty()) error = e.what();
      return false;
    }
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    tinyobj::LoadMtl(names, materials, &in, warn, err);
    read = true;
    return true;
  }

  std::string error;  // the first MTL file that could not be read, and why
  bool read = false;  // some MTL file was read

 private:
  TModelSource& source_;
};

float Clamp01(float v) { return std::isfinite(v) ? std::min(std::max(v, 0.0f), 1.0f) : 0.0f; }

TModelColor ColorOf(const float* rgb, float alpha) { return {Clamp01(rgb[0]), Clamp01(rgb[1]), Clamp01(rgb[2]), alpha}; }

// The key of a corner: its position, normal and texture coordinate indices.
struct TCorner {
  int v, n, t;
  bool operator==(const TCorner&) const = default;
};
struct TCornerHash {
  size_t operator()(const TCorner& c) const {
    uint64_t h = uint64_t(uint32_t(c.v)) * 0x9E3779B97F4A7C15ull;
    h ^= (uint64_t(uint32_t(c.n)) + 0x7F4A7C15ull) * 0xC2B2AE3D27D4EB4Full;
    h ^= (uint64_t(uint32_t(c.t)) + 0x165667B1ull) * 0x165667B19E3779F9ull;
    return size_t(h ^ (h >> 29));
  }
};

// The OBJ text tinyobjloader is given: its own extension's vertex-weight
// lines ("vw") turned into comments. The loader has no use for them, and
// tinyobjloader converts their joint ids from floating point to int
// without a range check (undefined behaviour for a huge id).
std::string ObjText(std::span<const uint8_t> data) {
  std::string text(data.begin(), data.end());
  size_t at = 0;
  while (at < text.size()) {
    size_t first = text.find_first_not_of(" \t", at);
    if (first != std::string::npos && first + 2 < text.size() && text[first] == 'v' && text[first + 1] == 'w' &&
        (text[first + 2] == ' ' || text[first + 2] == '\t'))
      text[first] = '#';
    size_t end = text.find_first_of("\r\n", at);  // tinyobjloader ends a line at either
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return text;
}

}  // namespace

TModel LoadObj(std::span<const uint8_t> data, TModelSource& source) {
  tinyobj::attrib_t attrib;
  std::vector<tinyobj::shape_t> shapes;
  std::vector<tinyobj::material_t> materials;
  std::string warn, err;
  TMaterialReader mtl(source);
  bool ok = false;
  try {
    std::istringstream in(ObjText(data));
    ok = tinyobj::LoadObj(&attrib, &shapes, &materials, &warn, &err, &in, &mtl, true, false);
  } catch (const EModelError&) {
    throw;
  } catch (const std::bad_alloc&) {
    source.Fail("out of memory while reading the file");
  } catch (const std::exception& e) {
    source.Fail(std::string("cannot read the file: ") + e.what());
  }
  if (!mtl.error.empty() && !mtl.read) throw EModelError(mtl.error);
  if (!ok) {
    std::string first = err.substr(0, err.find('\n'));
    source.Fail(first.empty() ? std::string("not an OBJ file tinyobjloader can read") : first);
  }

  TModel model;
  // Materials, with their textures (one each per file named).
  std::map<std::string, int> textures;
  for (size_t i = 0; i < materials.size(); ++i) {
    const tinyobj::material_t& m = materials[i];
    TModelMaterial out;
    const float alpha = std::isfinite(m.dissolve) ? Clamp01(m.dissolve) : 1.0f;
    out.ambient = ColorOf(m.ambient, alpha);
    out.diffuse = ColorOf(m.diffuse, alpha);
    out.specular = ColorOf(m.specular, 1.0f);
    out.emission = ColorOf(m.emission, 1.0f);
    out.shininess = std::isfinite(m.shininess) ? std::min(std::max(m.shininess, 0.0f), 128.0f) : 0.0f;
    if (!m.diffuse_texname.empty()) {
      auto known = textures.find(m.diffuse_texname);
      if (known != textures.end()) {
        out.texture = known->second;
      } else {
        const std::string path = source.Resolve(m.diffuse_texname);
        std::vector<uint8_t> bytes = source.ReadFile(path);
        out.texture = int(model.textures.size());
        model.textures.push_back(DecodeModelTexture(bytes, source, "material " + m.name + ": " + m.diffuse_texname));
        textures[m.diffuse_texname] = out.texture;
      }
    }
    model.materials.push_back(out);
  }

  // Every index in range, before anything is built from them.
  const size_t positions = attrib.vertices.size() / 3, normals = attrib.normals.size() / 3,
               texcoords = attrib.texcoords.size() / 2;
  for (size_t i = 0; i < attrib.vertices.size(); ++i)
    if (!std::isfinite(attrib.vertices[i]))
      source.Fail("vertex " + std::to_string(i / 3 + 1) + " has an infinite or NaN position");
  for (size_t i = 0; i < attrib.normals.size(); ++i)
    if (!std::isfinite(attrib.normals[i]))
      source.Fail("normal " + std::to_string(i / 3 + 1) + " is infinite or NaN");
  for (size_t i = 0; i < attrib.texcoords.size(); ++i)
    if (!std::isfinite(attrib.texcoords[i]))
      source.Fail("texture coordinate " + std::to_string(i / 2 + 1) + " is infinite or NaN");
  uint64_t corners = 0;
  for (const tinyobj::shape_t& shape : shapes) {
    const std::string what = "object " + (shape.name.empty() ? std::string("(unnamed)") : shape.name);
    for (const tinyobj::index_t& c : shape.mesh.indices) {
      if (c.vertex_index < 0 || size_t(c.vertex_index) >= positions)
        source.Fail(what + ": vertex " + std::to_string(c.vertex_index + 1) + " does not exist (" +
                    std::to_string(positions) + " vertices)");
      if (c.normal_index < -1 || (c.normal_index >= 0 && size_t(c.normal_index) >= normals))
        source.Fail(what + ": normal " + std::to_string(c.normal_index + 1) + " does not exist (" +
                    std::to_string(normals) + " normals)");
      if (c.texcoord_index < -1 || (c.texcoord_index >= 0 && size_t(c.texcoord_index) >= texcoords))
        source.Fail(what + ": texture coordinate " + std::to_string(c.texcoord_index + 1) + " does not exist (" +
                    std::to_string(texcoords) + " texture coordinates)");
    }
    corners += shape.mesh.indices.size();
  }
  if (corners / 3 > kModelTriangleLimit)
    source.Fail("draws more than the " + std::to_string(kModelTriangleLimit) + " triangles a model may have");
  // Per corner: a vertex, its index, and its key in a vertex map (about 48 bytes).
  source.Reserve(corners * (8 * sizeof(float) + 2 * sizeof(uint32_t) + 48), "its faces");

  // One primitive per material (the material's index; -1: none), each corner
  // one vertex unless another corner has the same three indices.
  std::map<int, int> primitive_of;
  std::vector<std::unordered_map<TCorner, uint32_t, TCornerHash>> vertex_of;
  std::vector<std::vector<int>> position_of;  // per primitive: each vertex's OBJ position
  std::vector<bool> lacks_normals;
  for (const tinyobj::shape_t& shape : shapes) {
    const tinyobj::mesh_t& mesh = shape.mesh;
    size_t at = 0;
    for (size_t f = 0; f < mesh.num_face_vertices.size(); ++f) {
      const size_t count = mesh.num_face_vertices[f];
      if (at + count > mesh.indices.size()) break;
      if (count != 3) {  // a polygon tinyobjloader could not triangulate
        at += count;
        continue;
      }
      int material = f < mesh.material_ids.size() ? mesh.material_ids[f] : -1;
      if (material < 0 || size_t(material) >= model.materials.size()) material = -1;
      auto [it, added] = primitive_of.try_emplace(material, int(model.primitives.size()));
      if (added) {
        model.primitives.emplace_back().material = material;
        vertex_of.emplace_back();
        position_of.emplace_back();
        lacks_normals.push_back(false);
      }
      const size_t p = size_t(it->second);
      TModelPrimitive& prim = model.primitives[p];
      for (size_t k = 0; k < 3; ++k) {
        const tinyobj::index_t& c = mesh.indices[at + k];
        TCorner key{c.vertex_index, c.normal_index, c.texcoord_index};
        auto [v, fresh] = vertex_of[p].try_emplace(key, uint32_t(prim.positions.size() / 3));
        if (fresh) {
          const float* pos = &attrib.vertices[3 * size_t(c.vertex_index)];
          prim.positions.insert(prim.positions.end(), pos, pos + 3);
          if (c.normal_index >= 0) {
            const float* n = &attrib.normals[3 * size_t(c.normal_index)];
            prim.normals.insert(prim.normals.end(), n, n + 3);
          } else {
            prim.normals.insert(prim.normals.end(), {0.0f, 0.0f, 0.0f});
            lacks_normals[p] = true;
          }
          if (c.texcoord_index >= 0) {
            const float* t = &attrib.texcoords[2 * size_t(c.texcoord_index)];
            prim.texcoords.insert(prim.texcoords.end(), {t[0], 1.0f - t[1]});  // OBJ's v runs up
          } else {
            prim.texcoords.insert(prim.texcoords.end(), {0.0f, 0.0f});
          }
          position_of[p].push_back(c.vertex_index);
        }
        prim.indices.push_back(v->second);
      }
      at += 3;
    }
  }

  // Normals the file lacks: smooth across the OBJ's shared positions (a
  // corner split off for its texture coordinate or material still shares its
  // neighbours' normal), computed once over every face lacking them.
  if (std::find(lacks_normals.begin(), lacks_normals.end(), true) != lacks_normals.end()) {
    TModelPrimitive shared;
    source.Reserve(uint64_t(attrib.vertices.size()) * 2 * sizeof(float) + corners * sizeof(uint32_t), "its normals");
    shared.positions = attrib.vertices;
    for (size_t p = 0; p < model.primitives.size(); ++p)
      if (lacks_normals[p])
        for (uint32_t i : model.primitives[p].indices) shared.indices.push_back(uint32_t(position_of[p][i]));
    ComputeSmoothNormals(shared);
    for (size_t p = 0; p < model.primitives.size(); ++p) {
      if (!lacks_normals[p]) continue;
      TModelPrimitive& prim = model.primitives[p];
      for (size_t v = 0; v < position_of[p].size(); ++v)
        for (int k = 0; k < 3; ++k) prim.normals[3 * v + k] = shared.normals[3 * size_t(position_of[p][v]) + k];
    }
  }
  for (size_t p = 0; p < model.primitives.size(); ++p) {
    TModelPrimitive& prim = model.primitives[p];
    const std::string what = "material " + (prim.material >= 0 ? materials[size_t(prim.material)].name : "(none)");
    if (prim.material < 0 || model.materials[size_t(prim.material)].texture < 0) prim.texcoords.clear();
    CheckPrimitive(prim, source, what);
  }

  TModelNode root;
  for (size_t p = 0; p < model.primitives.size(); ++p) root.primitives.push_back(int(p));
  model.nodes.push_back(std::move(root));
  model.roots.push_back(0);
  return model;
}
