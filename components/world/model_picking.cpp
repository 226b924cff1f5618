#include "components/world/model_picking.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kBins = 16;           // candidate split planes per axis, per box
constexpr uint32_t kLeafSize = 4;   // a box this small is a leaf
constexpr uint32_t kMaxLeaf = 16;   // a leaf may grow to this when no split pays
constexpr int kSahDepth = 96;       // below this depth boxes split at the median
constexpr int kStackSize = 160;     // kSahDepth + log2 of the most triangles, with room

TModelMatrix Multiply(const TModelMatrix& a, const TModelMatrix& b) {
  TModelMatrix r{};
  for (int col = 0; col < 4; ++col)
    for (int row = 0; row < 4; ++row) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += a[size_t(k * 4 + row)] * b[size_t(col * 4 + k)];
      r[size_t(col * 4 + row)] = s;
    }
  return r;
}

TModelVector Transform(const TModelMatrix& m, const float* p) {
  return {m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12], m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13],
          m[2] * p[0] + m[6] * p[1] + m[10] * p[2] + m[14]};
}

TModelVector Sub(const TModelVector& a, const TModelVector& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
TModelVector Cross(const TModelVector& a, const TModelVector& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
float Dot(const TModelVector& a, const TModelVector& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

inline void Grow(TModelBox& box, const TModelVector& p) {
  box.min[0] = std::min(box.min[0], p[0]), box.max[0] = std::max(box.max[0], p[0]);
  box.min[1] = std::min(box.min[1], p[1]), box.max[1] = std::max(box.max[1], p[1]);
  box.min[2] = std::min(box.min[2], p[2]), box.max[2] = std::max(box.max[2], p[2]);
}
inline void Grow(TModelBox& box, const TModelBox& other) {
  box.min[0] = std::min(box.min[0], other.min[0]), box.max[0] = std::max(box.max[0], other.max[0]);
  box.min[1] = std::min(box.min[1], other.min[1]), box.max[1] = std::max(box.max[1], other.max[1]);
  box.min[2] = std::min(box.min[2], other.min[2]), box.max[2] = std::max(box.max[2], other.max[2]);
}
float Area(const TModelBox& box) {
  if (box.Empty()) return 0;
  const float x = box.max[0] - box.min[0], y = box.max[1] - box.min[1], z = box.max[2] - box.min[2];
  return x * y + y * z + z * x;
}

}  // namespace

std::vector<TModelMatrix> ModelNodeMatrices(const TModel& model) {
  const TModelMatrix identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  std::vector<TModelMatrix> out(model.nodes.size(), identity);
  std::vector<bool> seen(model.nodes.size(), false);
  std::vector<std::pair<int, TModelMatrix>> stack;
  for (int r : model.roots)
    if (r >= 0 && size_t(r) < model.nodes.size()) stack.push_back({r, identity});
  while (!stack.empty()) {
    auto [i, parent] = stack.back();
    stack.pop_back();
    if (seen[size_t(i)]) continue;
    seen[size_t(i)] = true;
    out[size_t(i)] = Multiply(parent, model.nodes[size_t(i)].matrix);
    for (int c : model.nodes[size_t(i)].children)
      if (c >= 0 && size_t(c) < model.nodes.size() && !seen[size_t(c)]) stack.push_back({c, out[size_t(i)]});
  }
  return out;
}

TModelPicker::TModelPicker(const TModel& model) {
  // Each drawing node's triangles, transformed; nodes no root reaches draw
  // nothing.
  std::vector<TModelMatrix> matrices = ModelNodeMatrices(model);
  std::vector<bool> drawn(model.nodes.size(), false);
  {
    std::vector<int> stack(model.roots.begin(), model.roots.end());
    while (!stack.empty()) {
      int i = stack.back();
      stack.pop_back();
      if (i < 0 || size_t(i) >= model.nodes.size() || drawn[size_t(i)]) continue;
      drawn[size_t(i)] = true;
      stack.insert(stack.end(), model.nodes[size_t(i)].children.begin(), model.nodes[size_t(i)].children.end());
    }
  }
  size_t total = 0;
  for (size_t n = 0; n < model.nodes.size(); ++n)
    if (drawn[n])
      for (int p : model.nodes[n].primitives)
        if (p >= 0 && size_t(p) < model.primitives.size()) total += model.primitives[size_t(p)].indices.size() / 3;
  triangles_.reserve(total);
  refs_.reserve(total);
  for (size_t n = 0; n < model.nodes.size(); ++n) {
    if (!drawn[n]) continue;
    for (int p : model.nodes[n].primitives) {
      if (p < 0 || size_t(p) >= model.primitives.size()) continue;
      const TModelPrimitive& prim = model.primitives[size_t(p)];
      const size_t vertices = prim.positions.size() / 3;
      for (size_t t = 0; t + 2 < prim.indices.size(); t += 3) {
        const uint32_t a = prim.indices[t], b = prim.indices[t + 1], c = prim.indices[t + 2];
        if (a >= vertices || b >= vertices || c >= vertices) continue;
        TModelVector v0 = Transform(matrices[n], &prim.positions[3 * size_t{a}]);
        TModelVector v1 = Transform(matrices[n], &prim.positions[3 * size_t{b}]);
        TModelVector v2 = Transform(matrices[n], &prim.positions[3 * size_t{c}]);
        bool finite = true;
        for (int k = 0; k < 3; ++k)
          finite = finite && std::isfinite(v0[size_t(k)]) && std::isfinite(v1[size_t(k)]) && std::isfinite(v2[size_t(k)]);
        if (!finite) continue;
        triangles_.push_back({v0, Sub(v1, v0), Sub(v2, v0)});
        refs_.push_back({int(n), p, int(t / 3)});
        Grow(bounds_, v0), Grow(bounds_, v1), Grow(bounds_, v2);
      }
    }
  }
  if (triangles_.empty()) return;

  // The sphere: centred on the box, as far out as the farthest vertex.
  TModelVector c{bounds_.min[0] / 2 + bounds_.max[0] / 2, bounds_.min[1] / 2 + bounds_.max[1] / 2,
                 bounds_.min[2] / 2 + bounds_.max[2] / 2};
  double r2 = 0;  // in double: squares of far-apart float coordinates overflow
  for (const TTriangle& t : triangles_) {
    TModelVector v1{t.v0[0] + t.e1[0], t.v0[1] + t.e1[1], t.v0[2] + t.e1[2]};
    TModelVector v2{t.v0[0] + t.e2[0], t.v0[1] + t.e2[1], t.v0[2] + t.e2[2]};
    for (const TModelVector& v : {t.v0, v1, v2}) {
      double dx = double(v[0]) - c[0], dy = double(v[1]) - c[1], dz = double(v[2]) - c[2];
      r2 = std::max(r2, dx * dx + dy * dy + dz * dz);
    }
  }
  sphere_.center = c;
  sphere_.radius = float(std::min(std::sqrt(r2), double(std::numeric_limits<float>::max())));
  Build();
}

void TModelPicker::Build() {
  // Each triangle's box, centre and index in one record, sorted in place:
  // every pass over a range reads memory in order.
  struct TItem {
    TModelBox box;
    TModelVector centre;
    uint32_t index;
  };
  const uint32_t n = uint32_t(triangles_.size());
  std::vector<TItem> items(n);
  for (uint32_t i = 0; i < n; ++i) {
    const TTriangle& t = triangles_[i];
    TItem& item = items[i];
    Grow(item.box, t.v0);
    Grow(item.box, TModelVector{t.v0[0] + t.e1[0], t.v0[1] + t.e1[1], t.v0[2] + t.e1[2]});
    Grow(item.box, TModelVector{t.v0[0] + t.e2[0], t.v0[1] + t.e2[1], t.v0[2] + t.e2[2]});
    // Halves first: min + max may overflow.
    for (int k = 0; k < 3; ++k) item.centre[size_t(k)] = item.box.min[size_t(k)] / 2 + item.box.max[size_t(k)] / 2;
    item.index = i;
  }

  // A range to split, with the box of its triangles and of their centres
  // (known from the parent's bins; computed when unknown).
  struct TTask {
    uint32_t node, begin, end;
    int depth;
    bool bounded;
    TModelBox box, centre_box;
  };
  nodes_.reserve(2 * size_t(n) / kLeafSize + 1);
  nodes_.push_back({});
  std::vector<TTask> tasks{{0, 0, n, 0, false, {}, {}}};
  while (!tasks.empty()) {
    TTask task = tasks.back();
    tasks.pop_back();
    TModelBox box = task.box, centre_box = task.centre_box;
    if (!task.bounded) {
      for (uint32_t i = task.begin; i < task.end; ++i) {
        Grow(box, items[i].box);
        Grow(centre_box, items[i].centre);
      }
    }
    TNode& node = nodes_[task.node];
    node.min = box.min;
    node.max = box.max;
    const uint32_t count = task.end - task.begin;
    auto make_leaf = [&] {
      node.first = task.begin;
      node.count = count;
    };
    if (count <= kLeafSize) {
      make_leaf();
      continue;
    }
    int axis = 0;
    TModelVector extent = Sub(centre_box.max, centre_box.min);
    if (extent[1] > extent[size_t(axis)]) axis = 1;
    if (extent[2] > extent[size_t(axis)]) axis = 2;
    const float lo = centre_box.min[size_t(axis)], width = extent[size_t(axis)];
    auto median = [&](uint32_t mid) {
      std::nth_element(items.begin() + task.begin, items.begin() + mid, items.begin() + task.end,
                       [&](const TItem& a, const TItem& b) { return a.centre[size_t(axis)] < b.centre[size_t(axis)]; });
    };

    uint32_t mid = task.begin + count / 2;
    if (!(width > 0)) {
      // All centres in one point: no plane separates them; halves, or a leaf.
      if (count <= kMaxLeaf) {
        make_leaf();
        continue;
      }
    } else if (task.depth >= kSahDepth) {
      median(mid);
    } else {
      // Binned surface-area heuristic: the cheapest of kBins - 1 planes.
      TModelBox bin_box[kBins], bin_centres[kBins];
      uint32_t bin_count[kBins] = {};
      const float scale = kBins / width;
      // Far-apart finite coordinates can overflow to an infinite width (a
      // scale of 0) and infinity times 0 is NaN: such a bin is the first.
      auto bin_of = [&](const TItem& item) {
        const float f = (item.centre[size_t(axis)] - lo) * scale;
        return f >= 0 ? (f < kBins ? int(f) : kBins - 1) : 0;
      };
      for (uint32_t i = task.begin; i < task.end; ++i) {
        int b = bin_of(items[i]);
        ++bin_count[b];
        Grow(bin_box[b], items[i].box);
        Grow(bin_centres[b], items[i].centre);
      }
      float right_area[kBins];
      uint32_t right_count[kBins];
      TModelBox acc;
      uint32_t acc_count = 0;
      for (int b = kBins - 1; b > 0; --b) {
        Grow(acc, bin_box[b]);
        acc_count += bin_count[b];
        right_area[b] = Area(acc);
        right_count[b] = acc_count;
      }
      float best_cost = std::numeric_limits<float>::infinity();
      int best = -1;
      acc = TModelBox{};
      acc_count = 0;
      for (int b = 1; b < kBins; ++b) {
        Grow(acc, bin_box[b - 1]);
        acc_count += bin_count[b - 1];
        if (acc_count == 0 || right_count[b] == 0) continue;
        float cost = Area(acc) * float(acc_count) + right_area[b] * float(right_count[b]);
        if (cost < best_cost) best_cost = cost, best = b;
      }
      const float leaf_cost = Area(box) * float(count);
      if (best < 0 && count > kMaxLeaf) {
        median(mid);
      } else if (best < 0 || (best_cost >= leaf_cost && count <= kMaxLeaf)) {
        make_leaf();
        continue;
      } else {
        auto split = std::partition(items.begin() + task.begin, items.begin() + task.end,
                                    [&](const TItem& item) { return bin_of(item) < best; });
        mid = uint32_t(split - items.begin());
        TModelBox lb, lc, rb, rc;
        for (int b = 0; b < kBins; ++b) {
          Grow(b < best ? lb : rb, bin_box[b]);
          Grow(b < best ? lc : rc, bin_centres[b]);
        }
        const uint32_t left = uint32_t(nodes_.size());
        node.first = left;
        node.count = 0;
        nodes_.push_back({});  // may move node: not used below
        nodes_.push_back({});
        tasks.push_back({left, task.begin, mid, task.depth + 1, true, lb, lc});
        tasks.push_back({left + 1, mid, task.end, task.depth + 1, true, rb, rc});
        continue;
      }
    }
    const uint32_t left = uint32_t(nodes_.size());
    node.first = left;
    node.count = 0;
    nodes_.push_back({});  // may move node: not used below
    nodes_.push_back({});
    tasks.push_back({left, task.begin, mid, task.depth + 1, false, {}, {}});
    tasks.push_back({left + 1, mid, task.end, task.depth + 1, false, {}, {}});
  }

  std::vector<TTriangle> triangles(n);
  std::vector<TRef> refs(n);
  for (uint32_t i = 0; i < n; ++i) {
    triangles[i] = triangles_[items[i].index];
    refs[i] = refs_[items[i].index];
  }
  triangles_ = std::move(triangles);
  refs_ = std::move(refs);
}

std::optional<TModelHit> TModelPicker::Pick(const TModelRay& ray, float max_t) const {
  if (nodes_.empty()) return std::nullopt;
  const TModelVector& o = ray.origin;
  const TModelVector& d = ray.direction;
  for (int k = 0; k < 3; ++k)
    if (!std::isfinite(o[size_t(k)]) || !std::isfinite(d[size_t(k)])) return std::nullopt;
  if (d[0] == 0 && d[1] == 0 && d[2] == 0) return std::nullopt;
  // A zero component's inverse: a huge number of the right sign, so that the
  // slabs of that axis hold every t or none (never 0 * infinity).
  TModelVector inv;
  for (int k = 0; k < 3; ++k) {
    float c = d[size_t(k)];
    inv[size_t(k)] = c != 0 ? 1 / c : std::copysign(1e30f, c);
  }

  auto box_entry = [&](const TNode& node, float best) {
    float t0 = 0, t1 = best;
    for (int k = 0; k < 3; ++k) {
      float a = (node.min[size_t(k)] - o[size_t(k)]) * inv[size_t(k)];
      float b = (node.max[size_t(k)] - o[size_t(k)]) * inv[size_t(k)];
      if (a > b) std::swap(a, b);
      t0 = a > t0 ? a : t0;
      t1 = b < t1 ? b : t1;
    }
    return t0 <= t1 ? t0 : std::numeric_limits<float>::infinity();
  };

  float best = max_t;
  int best_index = -1;
  uint32_t stack[kStackSize];
  int top = 0;
  if (box_entry(nodes_[0], best) == std::numeric_limits<float>::infinity()) return std::nullopt;
  stack[top++] = 0;
  while (top > 0) {
    const TNode& node = nodes_[stack[--top]];
    if (node.count > 0) {
      for (uint32_t i = node.first; i < node.first + node.count; ++i) {
        // Moeller-Trumbore, both faces.
        const TTriangle& tri = triangles_[i];
        TModelVector p = Cross(d, tri.e2);
        float det = Dot(tri.e1, p);
        if (det == 0) continue;
        float inv_det = 1 / det;
        TModelVector s = Sub(o, tri.v0);
        float u = Dot(s, p) * inv_det;
        if (u < 0 || u > 1) continue;
        TModelVector q = Cross(s, tri.e1);
        float v = Dot(d, q) * inv_det;
        if (v < 0 || u + v > 1) continue;
        float t = Dot(tri.e2, q) * inv_det;
        if (t > 0 && t <= best && t < std::numeric_limits<float>::infinity()) best = t, best_index = int(i);
      }
      continue;
    }
    // The nearer child is looked at first: pushed last.
    const uint32_t l = node.first, r = node.first + 1;
    float tl = box_entry(nodes_[l], best), tr = box_entry(nodes_[r], best);
    const float none = std::numeric_limits<float>::infinity();
    if (tl != none && tr != none) {
      if (tl < tr) stack[top++] = r, stack[top++] = l;
      else stack[top++] = l, stack[top++] = r;
    } else if (tl != none) {
      stack[top++] = l;
    } else if (tr != none) {
      stack[top++] = r;
    }
  }
  if (best_index < 0) return std::nullopt;

  const TTriangle& tri = triangles_[size_t(best_index)];
  const TRef& ref = refs_[size_t(best_index)];
  TModelHit hit;
  hit.t = best;
  hit.point = {o[0] + best * d[0], o[1] + best * d[1], o[2] + best * d[2]};
  TModelVector n = Cross(tri.e1, tri.e2);
  float len = std::sqrt(Dot(n, n));
  if (len > 0) n = {n[0] / len, n[1] / len, n[2] / len};
  if (Dot(n, d) > 0) n = {-n[0], -n[1], -n[2]};
  hit.normal = n;
  hit.node = ref.node;
  hit.primitive = ref.primitive;
  hit.triangle = ref.triangle;
  return hit;
}
