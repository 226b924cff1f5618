#include "components/world/model_geometry.h"

#include <cmath>
#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

void Normalise(float* n) {
  float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  if (length > 0.0f && std::isfinite(length)) {
    n[0] /= length, n[1] /= length, n[2] /= length;
  } else {
    n[0] = 0.0f, n[1] = 0.0f, n[2] = 1.0f;
  }
}

// The triangle's normal scaled by twice its area.
void FaceNormal(const float* a, const float* b, const float* c, float* out) {
  float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  float v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
  out[0] = u[1] * v[2] - u[2] * v[1];
  out[1] = u[2] * v[0] - u[0] * v[2];
  out[2] = u[0] * v[1] - u[1] * v[0];
}

}  // namespace

void ComputeSmoothNormals(TModelPrimitive& p) {
  p.normals.assign(p.positions.size(), 0.0f);
  const float* pos = p.positions.data();
  for (size_t t = 0; t + 2 < p.indices.size(); t += 3) {
    uint32_t i[3] = {p.indices[t], p.indices[t + 1], p.indices[t + 2]};
    float n[3];
    FaceNormal(pos + 3 * size_t{i[0]}, pos + 3 * size_t{i[1]}, pos + 3 * size_t{i[2]}, n);
    for (uint32_t v : i)
      for (int k = 0; k < 3; ++k) p.normals[3 * size_t{v} + k] += n[k];
  }
  for (size_t v = 0; v < p.normals.size(); v += 3) Normalise(&p.normals[v]);
}

void MakeFlatNormals(TModelPrimitive& p, TModelSource& source, const std::string& what) {
  const size_t n = p.indices.size();
  const bool textured = !p.texcoords.empty();
  source.Reserve(uint64_t{n} * (textured ? 8 : 6) * sizeof(float), what + ": flat normals");
  std::vector<float> positions(3 * n), normals(3 * n), texcoords(textured ? 2 * n : 0);
  for (size_t t = 0; t + 2 < n; t += 3) {
    float face[3];
    FaceNormal(&p.positions[3 * size_t{p.indices[t]}], &p.positions[3 * size_t{p.indices[t + 1]}],
               &p.positions[3 * size_t{p.indices[t + 2]}], face);
    Normalise(face);
    for (size_t k = t; k < t + 3; ++k) {
      const size_t v = p.indices[k];
      for (int c = 0; c < 3; ++c) {
        positions[3 * k + c] = p.positions[3 * v + c];
        normals[3 * k + c] = face[c];
      }
      if (textured) {
        texcoords[2 * k] = p.texcoords[2 * v];
        texcoords[2 * k + 1] = p.texcoords[2 * v + 1];
      }
      p.indices[k] = static_cast<uint32_t>(k);
    }
  }
  p.positions = std::move(positions);
  p.normals = std::move(normals);
  p.texcoords = std::move(texcoords);
}

namespace {

// True when every value is finite: the exponent bits of none are all set
// (a test on the bits, which the compiler vectorises).
bool AllFinite(const std::vector<float>& values) {
  uint32_t bad = 0;
  for (float f : values) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    bad |= uint32_t((bits & 0x7F800000u) == 0x7F800000u);
  }
  return bad == 0;
}

size_t FirstNotFinite(const std::vector<float>& values) {
  size_t i = 0;
  while (i < values.size() && std::isfinite(values[i])) ++i;
  return i;
}

}  // namespace

void CheckPrimitive(TModelPrimitive& p, const TModelSource& source, const std::string& what) {
  if (!AllFinite(p.positions))
    source.Fail(what + ": vertex " + std::to_string(FirstNotFinite(p.positions) / 3) +
                " has an infinite or NaN position");
  if (!AllFinite(p.normals))
    source.Fail(what + ": vertex " + std::to_string(FirstNotFinite(p.normals) / 3) + " has an infinite or NaN normal");
  if (!AllFinite(p.texcoords))
    source.Fail(what + ": vertex " + std::to_string(FirstNotFinite(p.texcoords) / 2) +
                " has an infinite or NaN texture coordinate");
  const size_t vertices = p.positions.size() / 3;
  uint32_t highest = 0;
  for (uint32_t i : p.indices) highest = std::max(highest, i);
  if (!p.indices.empty() && highest >= vertices) {
    size_t i = 0;
    while (p.indices[i] < vertices) ++i;
    source.Fail(what + ": index " + std::to_string(i) + " is " + std::to_string(p.indices[i]) +
                ", out of range (" + std::to_string(vertices) + " vertices)");
  }
  for (size_t v = 0; v + 2 < p.normals.size(); v += 3) {
    float* n = &p.normals[v];
    float sq = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
    if (sq < 0.999f || sq > 1.001f) Normalise(n);
  }
}
