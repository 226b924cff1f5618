// Picking on a model's CPU copy: the nearest hit through node transforms and
// instances, against a brute-force search over random triangle soups, and
// the bounds used for framing.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "components/world/model_picking.h"

namespace {

// A unit cube centred on the origin: 8 corners, 12 triangles.
TModelPrimitive Cube() {
  TModelPrimitive p;
  p.positions = {-.5f, -.5f, -.5f, .5f, -.5f, -.5f, .5f, .5f, -.5f, -.5f, .5f, -.5f,
                 -.5f, -.5f, .5f,  .5f, -.5f, .5f,  .5f, .5f, .5f,  -.5f, .5f, .5f};
  p.indices = {0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6, 0, 4, 5, 0, 5, 1,
               3, 2, 6, 3, 6, 7, 0, 3, 7, 0, 7, 4, 1, 5, 6, 1, 6, 2};
  return p;
}

TModelMatrix Translation(float x, float y, float z) { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1}; }

// One cube drawn twice: under a root moved to z = -10, at x = -3 and, scaled
// by 2, at x = +3.
TModel TwoCubes() {
  TModel m;
  m.primitives.push_back(Cube());
  m.nodes.resize(3);
  m.nodes[0].matrix = Translation(0, 0, -10);
  m.nodes[0].children = {1, 2};
  m.nodes[1].matrix = Translation(-3, 0, 0);
  m.nodes[1].primitives = {0};
  m.nodes[2].matrix = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 3, 0, 0, 1};
  m.nodes[2].primitives = {0};
  m.roots = {0};
  return m;
}

TEST(ModelPicking, NearestHitThroughNodeTransforms) {
  TModelPicker picker(TwoCubes());
  EXPECT_EQ(picker.TriangleCount(), 24u);

  // Straight down -z onto the big cube's front face (z = -10 + 1).
  auto hit = picker.Pick({{3, 0.5f, 0}, {0, 0, -1}});
  ASSERT_TRUE(hit);
  EXPECT_FLOAT_EQ(hit->t, 9);
  EXPECT_FLOAT_EQ(hit->point[0], 3);
  EXPECT_FLOAT_EQ(hit->point[1], 0.5f);
  EXPECT_FLOAT_EQ(hit->point[2], -9);
  EXPECT_FLOAT_EQ(hit->normal[2], 1);  // facing the ray's origin
  EXPECT_EQ(hit->node, 2);
  EXPECT_EQ(hit->primitive, 0);
  EXPECT_TRUE(hit->triangle == 2 || hit->triangle == 3) << hit->triangle;  // the +z face

  // The small cube from its side, along +x with a direction of length 2: t
  // counts in direction lengths.
  hit = picker.Pick({{-10, 0, -10}, {2, 0, 0}});
  ASSERT_TRUE(hit);
  EXPECT_FLOAT_EQ(hit->t, 3.25f);  // x = -3.5
  EXPECT_EQ(hit->node, 1);
  EXPECT_FLOAT_EQ(hit->normal[0], -1);

  // Between them, past them, beyond max_t, from inside (the far wall, its
  // normal turned to the origin).
  EXPECT_FALSE(picker.Pick({{0, 0, 0}, {0, 0, -1}}));
  EXPECT_FALSE(picker.Pick({{3, 0, 0}, {0, 0, 1}}));
  EXPECT_FALSE(picker.Pick({{3, 0, 0}, {0, 0, -1}}, 8.5f));
  hit = picker.Pick({{3, 0, -10}, {0, 1, 0}});
  ASSERT_TRUE(hit);
  EXPECT_FLOAT_EQ(hit->t, 1);
  EXPECT_FLOAT_EQ(hit->normal[1], -1);
  // A ray of no direction, or not finite, meets nothing.
  EXPECT_FALSE(picker.Pick({{3, 0, 0}, {0, 0, 0}}));
  EXPECT_FALSE(picker.Pick({{3, 0, 0}, {0, 0, std::nanf("")}}));
}

TEST(ModelPicking, BoundsAndSphereOfTheDrawnVertices) {
  TModelPicker picker(TwoCubes());
  const TModelBox& b = picker.Bounds();
  EXPECT_FLOAT_EQ(b.min[0], -3.5f);
  EXPECT_FLOAT_EQ(b.max[0], 4);
  EXPECT_FLOAT_EQ(b.min[2], -11);
  EXPECT_FLOAT_EQ(b.max[2], -9);
  const TModelSphere& s = picker.BoundingSphere();
  EXPECT_FLOAT_EQ(s.center[0], 0.25f);
  EXPECT_FLOAT_EQ(s.center[2], -10);
  // The farthest corner: (4, +-1, -10 +- 1) from (0.25, 0, -10).
  EXPECT_FLOAT_EQ(s.radius, std::sqrt(3.75f * 3.75f + 2));

  TModel none = TwoCubes();
  none.roots.clear();  // nothing drawn
  TModelPicker empty(none);
  EXPECT_TRUE(empty.Bounds().Empty());
  EXPECT_TRUE(empty.BoundingSphere().Empty());
  EXPECT_FALSE(empty.Pick({{3, 0, 0}, {0, 0, -1}}));
  EXPECT_FALSE(TModelPicker().Pick({{3, 0, 0}, {0, 0, -1}}));
}

TEST(ModelPicking, NodeMatricesComposeParentFirst) {
  std::vector<TModelMatrix> m = ModelNodeMatrices(TwoCubes());
  ASSERT_EQ(m.size(), 3u);
  EXPECT_FLOAT_EQ(m[2][0], 2);
  EXPECT_FLOAT_EQ(m[2][12], 3);
  EXPECT_FLOAT_EQ(m[2][14], -10);
  EXPECT_FLOAT_EQ(m[1][12], -3);
}

// The hierarchy against testing every triangle, on soups that stress its
// splits: spread out, long and thin, all stacked in one place.
TEST(ModelPicking, AgreesWithBruteForce) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> unit(-1, 1);
  for (int soup = 0; soup < 3; ++soup) {
    TModel model;
    TModelPrimitive& p = model.primitives.emplace_back();
    const int count = 3000;
    for (int i = 0; i < count; ++i) {
      float cx = soup == 2 ? 0 : unit(rng) * 10, cy = soup == 1 ? 0 : unit(rng) * 10, cz = unit(rng) * (soup == 2 ? 0 : 10);
      const float size = soup == 1 ? 3 : 0.8f;
      for (int k = 0; k < 3; ++k) {
        p.positions.insert(p.positions.end(), {cx + unit(rng) * size, cy + unit(rng) * size, cz + unit(rng) * size});
        p.indices.push_back(uint32_t(p.indices.size()));
      }
    }
    model.nodes.resize(1);
    model.nodes[0].primitives = {0};
    model.roots = {0};
    TModelPicker picker(model);
    ASSERT_EQ(picker.TriangleCount(), size_t(count));

    // Every triangle, solved another way: the ray's point on its plane, then
    // inside its three edges, in double precision.
    auto brute = [&](const TModelRay& r) {
      float best = std::numeric_limits<float>::infinity();
      int index = -1;
      for (int t = 0; t < count; ++t) {
        const float* a = &p.positions[9 * size_t(t)];
        const float* b = a + 3;
        const float* c = a + 6;
        double e1[3], e2[3], n[3];
        for (int k = 0; k < 3; ++k) e1[k] = b[k] - a[k], e2[k] = c[k] - a[k];
        n[0] = e1[1] * e2[2] - e1[2] * e2[1], n[1] = e1[2] * e2[0] - e1[0] * e2[2], n[2] = e1[0] * e2[1] - e1[1] * e2[0];
        double dn = n[0] * r.direction[0] + n[1] * r.direction[1] + n[2] * r.direction[2];
        if (std::fabs(dn) < 1e-12) continue;
        double s = (n[0] * (a[0] - r.origin[0]) + n[1] * (a[1] - r.origin[1]) + n[2] * (a[2] - r.origin[2])) / dn;
        if (s <= 0) continue;
        double q[3];
        for (int k = 0; k < 3; ++k) q[k] = r.origin[k] + s * r.direction[k];
        // Inside when q is on the inner side of all three edges.
        auto side = [&](const float* u, const float* v) {
          double e[3] = {v[0] - u[0], v[1] - u[1], v[2] - u[2]}, w[3] = {q[0] - u[0], q[1] - u[1], q[2] - u[2]};
          double x[3] = {e[1] * w[2] - e[2] * w[1], e[2] * w[0] - e[0] * w[2], e[0] * w[1] - e[1] * w[0]};
          return x[0] * n[0] + x[1] * n[1] + x[2] * n[2];
        };
        if (side(a, b) < 0 || side(b, c) < 0 || side(c, a) < 0) continue;
        if (s < best) best = float(s), index = t;
      }
      return std::pair{best, index};
    };

    int hits = 0;
    for (int i = 0; i < 300; ++i) {
      const float spread = soup == 2 ? 1 : 20;  // the stacked soup sits at the origin
      TModelRay ray{{unit(rng) * spread, unit(rng) * spread, 25}, {unit(rng) * spread / 40, unit(rng) * spread / 40, -1}};
      if (i % 3 == 0) ray.direction = {0, 0, -1};  // zero components: the slabs' special case
      auto [t, index] = brute(ray);
      auto hit = picker.Pick(ray);
      if (index < 0) {
        EXPECT_FALSE(hit) << "soup " << soup << " ray " << i;
        continue;
      }
      ASSERT_TRUE(hit) << "soup " << soup << " ray " << i;
      ++hits;
      EXPECT_NEAR(hit->t, t, 1e-3f * std::max(1.0f, t)) << "soup " << soup << " ray " << i;
      EXPECT_EQ(hit->primitive, 0);
      EXPECT_EQ(hit->node, 0);
    }
    EXPECT_GT(hits, 30) << "soup " << soup;  // the rays met something
  }
}

}  // namespace
