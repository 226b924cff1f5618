#include "components/world/model_geometry.h"

#include <cmath>
#include <cstddef>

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

void CheckPrimitive(TModelPrimitive& p, const TModelSource& source, const std::string& what) {
  for (size_t i = 0; i < p.positions.size(); ++i)
    if (!std::isfinite(p.positions[i]))
      source.Fail(what + ": vertex " + std::to_string(i / 3) + " has an infinite or NaN position");
  for (size_t i = 0; i < p.normals.size(); ++i)
    if (!std::isfinite(p.normals[i]))
      source.Fail(what + ": vertex " + std::to_string(i / 3) + " has an infinite or NaN normal");
  for (size_t i = 0; i < p.texcoords.size(); ++i)
    if (!std::isfinite(p.texcoords[i]))
      source.Fail(what + ": vertex " + std::to_string(i / 2) + " has an infinite or NaN texture coordinate");
  const size_t vertices = p.positions.size() / 3;
  for (size_t i = 0; i < p.indices.size(); ++i)
    if (p.indices[i] >= vertices)
      source.Fail(what + ": index " + std::to_string(i) + " is " + std::to_string(p.indices[i]) +
                  ", out of range (" + std::to_string(vertices) + " vertices)");
  for (size_t v = 0; v < p.normals.size(); v += 3) {
    float* n = &p.normals[v];
    float sq = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
    if (sq < 0.999f || sq > 1.001f) Normalise(n);
  }
}
