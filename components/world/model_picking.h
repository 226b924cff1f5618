// Picking and framing on a model's CPU copy (components/world/model.h),
// independent of GL: TModelPicker gathers the triangles a model draws, each
// node's transform applied, into a bounding-volume hierarchy (binned
// surface-area heuristic, axis-aligned boxes) and answers ray queries with
// the nearest hit; it also gives the model's bounding box and sphere.
// ModelNodeMatrices gives the transform a node draws with.
//
// Everything is in model space: a caller with the model placed in a world
// transforms its ray into model space by the inverse of the placement (the
// hit's t holds across an affine map, so hits of several models compare by
// t). Needs the C++ library only; building copies each drawn triangle
// (36 bytes, 12 more to name it) and a box per few triangles.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "components/world/model.h"
#include "platform/export.h"

// A point or direction, x, y, z.
using TModelVector = std::array<float, 3>;

// A column-major 4 x 4 matrix, as TModelNode::matrix.
using TModelMatrix = std::array<float, 16>;

// An axis-aligned box; empty (min above max) when it holds nothing.
struct OGLVIEW_API TModelBox {
  TModelVector min{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                   std::numeric_limits<float>::infinity()};  // the lowest corner
  TModelVector max{-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                   -std::numeric_limits<float>::infinity()};  // the highest corner
  // True when the box holds no point.
  bool Empty() const { return min[0] > max[0]; }
};

// A sphere holding every vertex a model draws; radius < 0 when it draws none.
struct OGLVIEW_API TModelSphere {
  TModelVector center{0, 0, 0};  // its centre
  float radius = -1;             // its radius, -1 for an empty model
  // True when the model draws nothing.
  bool Empty() const { return radius < 0; }
};

// A ray: the points origin + t * direction for t >= 0. The direction need
// not be of unit length (t is a distance when it is).
struct OGLVIEW_API TModelRay {
  TModelVector origin{0, 0, 0};     // where it starts
  TModelVector direction{0, 0, -1};  // where it goes
};

// The nearest triangle a ray meets.
struct OGLVIEW_API TModelHit {
  float t = 0;                 // the ray's parameter there: point = origin + t * direction
  TModelVector point{};        // where, in model space
  TModelVector normal{};       // the triangle's unit normal, turned to face the ray's origin
  int node = -1;               // the drawing node (TModel::nodes)
  int primitive = -1;          // its primitive (TModel::primitives)
  int triangle = -1;           // the triangle in it: indices[3 * triangle] and the two after
};

// Each node's transform in model space (its ancestors' matrices times its
// own), indexed as TModel::nodes; nodes no root reaches keep the identity.
// A node reached twice (a malformed hand-made tree) is taken the first time.
OGLVIEW_API std::vector<TModelMatrix> ModelNodeMatrices(const TModel& model);

// The triangles a model draws in a bounding-volume hierarchy. Built once
// from a model (which it does not keep), immutable after; queries may run
// from several threads at once.
class OGLVIEW_API TModelPicker {
 public:
  // A picker of nothing: every ray misses, the bounds are empty.
  TModelPicker() = default;
  // Gathers and sorts the model's drawn triangles (those with a vertex that
  // is infinite or NaN after its node's transform are left out).
  explicit TModelPicker(const TModel& model);

  // The nearest triangle (either face) the ray meets with 0 < t <= max_t,
  // or none.
  std::optional<TModelHit> Pick(const TModelRay& ray,
                                float max_t = std::numeric_limits<float>::infinity()) const;

  // The box around every drawn vertex.
  const TModelBox& Bounds() const { return bounds_; }
  // A sphere around every drawn vertex (centred on the box; not the
  // smallest such sphere, but within a factor of the box's).
  const TModelSphere& BoundingSphere() const { return sphere_; }
  // How many triangles it holds.
  size_t TriangleCount() const { return refs_.size(); }

 private:
  // A triangle as the intersection test takes it: a corner and the two edges
  // from it.
  struct TTriangle {
    TModelVector v0, e1, e2;
  };
  // What a triangle is in the model.
  struct TRef {
    int node, primitive, triangle;
  };
  // A box of the hierarchy: an inner one's children are nodes first and
  // first + 1; a leaf's triangles are first .. first + count - 1.
  struct TNode {
    TModelVector min, max;
    uint32_t first;
    uint32_t count;  // 0 for an inner box
  };

  void Build();

  std::vector<TTriangle> triangles_;
  std::vector<TRef> refs_;
  std::vector<TNode> nodes_;
  TModelBox bounds_;
  TModelSphere sphere_;
};
