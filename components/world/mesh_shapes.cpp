#include "components/world/mesh_shapes.h"

#include <cmath>
#include <numbers>

namespace {
const char* const kMeshShapeNames[] = {"msNone", "msCube", "msSphere", "msCylinder", "msCone", "msTorus", "msPlane"};

constexpr double kPi = std::numbers::pi;

// Builds one primitive vertex by vertex.
struct TBuilder {
  TModelPrimitive p;
  uint32_t Vertex(double x, double y, double z, double nx, double ny, double nz, double u, double v) {
    double len = std::sqrt(nx * nx + ny * ny + nz * nz);
    if (len > 0) nx /= len, ny /= len, nz /= len;
    p.positions.insert(p.positions.end(), {float(x), float(y), float(z)});
    p.normals.insert(p.normals.end(), {float(nx), float(ny), float(nz)});
    p.texcoords.insert(p.texcoords.end(), {float(u), float(v)});
    return uint32_t(p.positions.size() / 3 - 1);
  }
  void Triangle(uint32_t a, uint32_t b, uint32_t c) { p.indices.insert(p.indices.end(), {a, b, c}); }
  // A quad a b c d, counter-clockwise, as the fan a b c, a c d.
  void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) { Triangle(a, b, c), Triangle(a, c, d); }
};

void Cube(TBuilder& b, double h) {
  struct Face {
    int normal[3];
    int corners[4][3];
  };
  static const Face faces[6] = {
      {{0, 0, 1}, {{1, 1, 1}, {-1, 1, 1}, {-1, -1, 1}, {1, -1, 1}}},        // front
      {{0, 0, -1}, {{1, 1, -1}, {1, -1, -1}, {-1, -1, -1}, {-1, 1, -1}}},   // back
      {{-1, 0, 0}, {{-1, 1, 1}, {-1, 1, -1}, {-1, -1, -1}, {-1, -1, 1}}},   // left
      {{1, 0, 0}, {{1, 1, 1}, {1, -1, 1}, {1, -1, -1}, {1, 1, -1}}},        // right
      {{0, 1, 0}, {{-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}}},        // top
      {{0, -1, 0}, {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}}},   // bottom
  };
  static const double uv[4][2] = {{1, 0}, {0, 0}, {0, 1}, {1, 1}};
  for (const Face& f : faces) {
    uint32_t v[4];
    for (int i = 0; i < 4; ++i)
      v[i] = b.Vertex(f.corners[i][0] * h, f.corners[i][1] * h, f.corners[i][2] * h, f.normal[0], f.normal[1],
                      f.normal[2], uv[i][0], uv[i][1]);
    b.Quad(v[0], v[1], v[2], v[3]);
  }
}

void Sphere(TBuilder& b, double r, int segments) {
  int rings = std::max(2, segments / 2);
  uint32_t first = uint32_t(b.p.positions.size() / 3);
  for (int i = 0; i <= rings; ++i) {
    double phi = kPi * i / rings;  // from the top
    for (int j = 0; j <= segments; ++j) {
      double theta = 2 * kPi * j / segments;
      double x = std::sin(phi) * std::sin(theta), y = std::cos(phi), z = std::sin(phi) * std::cos(theta);
      b.Vertex(r * x, r * y, r * z, x, y, z, double(j) / segments, double(i) / rings);
    }
  }
  uint32_t row = uint32_t(segments + 1);
  for (int i = 0; i < rings; ++i)
    for (int j = 0; j < segments; ++j) {
      uint32_t a = first + i * row + j, c = a + row;
      if (i > 0) b.Triangle(a, c, a + 1);
      if (i < rings - 1) b.Triangle(a + 1, c, c + 1);
    }
}

// A disc at height y facing up (up) or down, radius r.
void Disc(TBuilder& b, double r, double y, bool up, int segments) {
  double ny = up ? 1 : -1;
  uint32_t center = b.Vertex(0, y, 0, 0, ny, 0, 0.5, 0.5);
  uint32_t first = 0;
  for (int j = 0; j <= segments; ++j) {
    double theta = 2 * kPi * j / segments;
    uint32_t v = b.Vertex(r * std::sin(theta), y, r * std::cos(theta), 0, ny, 0, 0.5 + 0.5 * std::sin(theta),
                          0.5 - 0.5 * std::cos(theta));
    if (j == 0) first = v;
  }
  for (int j = 0; j < segments; ++j) {
    if (up) b.Triangle(center, first + j, first + j + 1);
    else b.Triangle(center, first + j + 1, first + j);
  }
}

// The side of a cylinder (top radius rt) or a cone (rt = 0) of height h.
void Side(TBuilder& b, double rb, double rt, double h, int segments) {
  double slope = (rb - rt) / h;  // the normal's rise per unit out
  uint32_t first = uint32_t(b.p.positions.size() / 3);
  for (int j = 0; j <= segments; ++j) {
    double theta = 2 * kPi * j / segments, s = std::sin(theta), c = std::cos(theta);
    b.Vertex(rb * s, -h / 2, rb * c, s, slope, c, double(j) / segments, 1);
    b.Vertex(rt * s, h / 2, rt * c, s, slope, c, double(j) / segments, 0);
  }
  for (int j = 0; j < segments; ++j) {
    uint32_t a = first + 2 * j;
    if (rt > 0) b.Quad(a, a + 2, a + 3, a + 1);
    else b.Triangle(a, a + 2, a + 1);
  }
}

void Torus(TBuilder& b, double size, int segments) {
  double tube = size / 8, ring = size / 2 - tube;
  int sides = std::max(3, segments / 2);
  uint32_t first = uint32_t(b.p.positions.size() / 3);
  for (int i = 0; i <= segments; ++i) {
    double theta = 2 * kPi * i / segments, s = std::sin(theta), c = std::cos(theta);
    for (int j = 0; j <= sides; ++j) {
      double phi = 2 * kPi * j / sides, cp = std::cos(phi), sp = std::sin(phi);
      b.Vertex((ring + tube * cp) * s, tube * sp, (ring + tube * cp) * c, cp * s, sp, cp * c, double(i) / segments,
               double(j) / sides);
    }
  }
  uint32_t row = uint32_t(sides + 1);
  for (int i = 0; i < segments; ++i)
    for (int j = 0; j < sides; ++j) {
      uint32_t a = first + i * row + j;
      b.Quad(a, a + row, a + row + 1, a + 1);
    }
}

void Plane(TBuilder& b, double h) {
  uint32_t a = b.Vertex(-h, 0, h, 0, 1, 0, 0, 1), c = b.Vertex(h, 0, h, 0, 1, 0, 1, 1);
  uint32_t d = b.Vertex(h, 0, -h, 0, 1, 0, 1, 0), e = b.Vertex(-h, 0, -h, 0, 1, 0, 0, 0);
  b.Quad(a, c, d, e);
}
}  // namespace

const TEnumInfo kMeshShapeInfo{"TMeshShape", kMeshShapeNames};

TModel GenerateShape(TMeshShape shape, float size, int segments) {
  TModel model;
  if (segments < 3) segments = 3;
  TBuilder b;
  double s = size;
  switch (shape) {
    case msNone: return model;
    case msCube: Cube(b, s / 2); break;
    case msSphere: Sphere(b, s / 2, segments); break;
    case msCylinder:
      Side(b, s / 2, s / 2, s, segments);
      Disc(b, s / 2, s / 2, true, segments);
      Disc(b, s / 2, -s / 2, false, segments);
      break;
    case msCone:
      Side(b, s / 2, 0, s, segments);
      Disc(b, s / 2, -s / 2, false, segments);
      break;
    case msTorus: Torus(b, s, segments); break;
    case msPlane: Plane(b, s / 2); break;
    default: return model;
  }
  model.primitives.push_back(std::move(b.p));
  TModelNode node;
  node.primitives.push_back(0);
  model.nodes.push_back(std::move(node));
  model.roots.push_back(0);
  return model;
}
