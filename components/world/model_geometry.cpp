#include "components/world/model_geometry.h"

#include <cmath>
#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

// The length is taken in double: the square of a finite float's length
// cannot overflow there, so a normal such as (1e30, 0, 1) keeps its
// direction, and the result is the same whatever precision float
// arithmetic is carried out in (x87 keeps extended precision).
void Normalise(float* n) {
  const double x = n[0], y = n[1], z = n[2];
  const double length = std::sqrt(x * x + y * y + z * z);
  if (length > 0.0 && std::isfinite(length)) {
    n[0] = float(x / length), n[1] = float(y / length), n[2] = float(z / length);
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

bool FiniteValues(const float* values, size_t count) {
  // A test on the bits (exponent all set), which the compiler vectorises.
  uint32_t bad = 0;
  for (size_t i = 0; i < count; ++i) {
    uint32_t bits;
    std::memcpy(&bits, &values[i], 4);
    bad |= uint32_t((bits & 0x7F800000u) == 0x7F800000u);
  }
  return bad == 0;
}

namespace {

bool UnitLength(const float* n) {
  const float sq = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
  return !(sq < 0.999f || sq > 1.001f);
}

void NormaliseNotUnit(float* normals, size_t count) {
  for (size_t v = 0; v + 2 < count; v += 3)
    if (!UnitLength(&normals[v])) Normalise(&normals[v]);
}

size_t FirstNotFinite(const std::vector<float>& values) {
  size_t i = 0;
  while (i < values.size() && std::isfinite(values[i])) ++i;
  return i;
}

}  // namespace

bool IndicesBelow(const uint32_t* indices, size_t count, size_t vertices) {
  if (vertices > UINT32_MAX) return true;
  // Independent compares or-ed together, which the compiler vectorises (a
  // running maximum would wait on itself).
  const uint32_t limit = uint32_t(vertices);
  uint32_t out = 0;
  for (size_t i = 0; i < count; ++i) out |= uint32_t(indices[i] >= limit);
  return out == 0;
}

bool FiniteUnitNormals(float* normals, size_t count) {
  // Most files' normals are all of unit length, and so finite (an infinite
  // or NaN component makes the length so too): one test over them all, the
  // finite test and the normalising loop only where one fails it.
  uint32_t off = uint32_t(count % 3 != 0);
  for (size_t v = 0; v + 2 < count; v += 3) {
    const float* n = &normals[v];
    const float sq = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
    off |= uint32_t(!(sq >= 0.999f && sq <= 1.001f));  // NaN fails it
  }
  if (!off) return true;
  if (!FiniteValues(normals, count)) return false;
  NormaliseNotUnit(normals, count);
  return true;
}

void CheckPrimitive(TModelPrimitive& p, const TModelSource& source, const std::string& what,
                    const TExaminedArrays& examined) {
  if (!(examined.positions ? examined.positions_finite : FiniteValues(p.positions.data(), p.positions.size())))
    source.Fail(what + ": vertex " + std::to_string(FirstNotFinite(p.positions) / 3) +
                " has an infinite or NaN position");
  if (!(examined.normals ? examined.normals_finite : FiniteValues(p.normals.data(), p.normals.size())))
    source.Fail(what + ": vertex " + std::to_string(FirstNotFinite(p.normals) / 3) + " has an infinite or NaN normal");
  if (!(examined.texcoords ? examined.texcoords_finite : FiniteValues(p.texcoords.data(), p.texcoords.size())))
    source.Fail(what + ": vertex " + std::to_string(FirstNotFinite(p.texcoords) / 2) +
                " has an infinite or NaN texture coordinate");
  const size_t vertices = p.positions.size() / 3;
  if (!(examined.indices ? examined.indices_in_range : IndicesBelow(p.indices.data(), p.indices.size(), vertices))) {
    size_t i = 0;
    while (i + 1 < p.indices.size() && p.indices[i] < vertices) ++i;
    source.Fail(what + ": index " + std::to_string(i) + " is " + std::to_string(p.indices[i]) +
                ", out of range (" + std::to_string(vertices) + " vertices)");
  }
  if (!examined.normals) NormaliseNotUnit(p.normals.data(), p.normals.size());
}
