// Fuzz target for the model loaders. Each input is loaded as the format its
// first bytes suggest (a GLB's "glTF" magic, JSON's brace, else OBJ), from
// a folder that does not exist, so that files it names are missing rather
// than whatever lies around. The load must either raise EModelError or give
// a model that keeps every promise of components/world/model.h (indices in
// range, one tree, unit normals); the picker is then built on it and a ray
// cast through it. Anything else, a crash or a sanitizer report is a
// finding.
//
// Built as a libFuzzer binary with clang (-DFUZZ=ON), otherwise as a replay
// program over files (fuzz_replay.cpp).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <span>
#include <vector>

#include "components/world/model_loader.h"
#include "components/world/model_picking.h"

namespace {

[[noreturn]] void Finding(const char* what) {
  std::fprintf(stderr, "model_fuzz: %s\n", what);
  std::abort();
}

TModelFormat FormatOf(std::span<const uint8_t> data) {
  if (data.size() >= 4 && data[0] == 'g' && data[1] == 'l' && data[2] == 'T' && data[3] == 'F')
    return TModelFormat::Glb;
  for (uint8_t c : data) {
    if (c == '{') return TModelFormat::Gltf;
    if (c != ' ' && c != '\n' && c != '\r' && c != '\t') break;
  }
  return TModelFormat::Obj;
}

void CheckModel(const TModel& m) {
  const size_t nodes = m.nodes.size();
  std::vector<int> parents(nodes, 0);
  for (const TModelNode& n : m.nodes) {
    for (int c : n.children) {
      if (c < 0 || size_t(c) >= nodes) Finding("a child out of range");
      if (++parents[size_t(c)] > 1) Finding("a node with two parents");
    }
    for (int p : n.primitives)
      if (p < 0 || size_t(p) >= m.primitives.size()) Finding("a node's primitive out of range");
    for (float f : n.matrix)
      if (!std::isfinite(f)) Finding("a node matrix that is not finite");
  }
  for (int r : m.roots) {
    if (r < 0 || size_t(r) >= nodes) Finding("a root out of range");
    if (parents[size_t(r)] != 0) Finding("a root with a parent");
  }
  for (const TModelPrimitive& p : m.primitives) {
    const size_t vertices = p.positions.size() / 3;
    if (p.positions.size() % 3 || p.normals.size() != p.positions.size()) Finding("normals do not match positions");
    if (!p.texcoords.empty() && p.texcoords.size() != 2 * vertices) Finding("texcoords do not match positions");
    if (p.indices.size() % 3) Finding("indices not in threes");
    for (uint32_t i : p.indices)
      if (i >= vertices) Finding("an index out of range");
    for (float f : p.positions)
      if (!std::isfinite(f)) Finding("a position that is not finite");
    for (size_t v = 0; v < p.normals.size(); v += 3) {
      const float l = p.normals[v] * p.normals[v] + p.normals[v + 1] * p.normals[v + 1] + p.normals[v + 2] * p.normals[v + 2];
      if (!(std::fabs(l - 1) < 1e-3f)) Finding("a normal that is not of unit length");
    }
    if (p.material < -1 || p.material >= int(m.materials.size())) Finding("a material out of range");
  }
  for (const TModelMaterial& mat : m.materials)
    if (mat.texture < -1 || mat.texture >= int(m.textures.size())) Finding("a texture out of range");
  for (const TModelTexture& t : m.textures)
    if (t.width <= 0 || t.height <= 0 || t.rgba.size() != size_t(t.width) * size_t(t.height) * 4)
      Finding("a texture whose pixels do not match its size");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> input(data, size);
  TModel model;
  try {
    model = LoadModelFromMemory(input, FormatOf(input), "fuzz", "/nonexistent-model-fuzz");
  } catch (const EModelError&) {
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "model_fuzz: uncaught exception: %s\n", e.what());
    std::abort();
  }
  CheckModel(model);
  TModelPicker picker(model);
  const TModelSphere& s = picker.BoundingSphere();
  if (!s.Empty()) {
    auto hit = picker.Pick({{s.center[0], s.center[1], s.center[2] + 2 * s.radius + 1}, {0, 0, -1}});
    if (hit && !(hit->t > 0)) Finding("a hit behind the ray");
  }
  return 0;
}
