#include "components/world/world_pick.h"

#include <cmath>
#include <limits>

#include "components/world/model_picking.h"
#include "components/world/ogl_mesh.h"
#include "components/world/ogl_world.h"

TPickResult PickWorld(const TOGLWorld& world, const TWorldVector& origin, const TWorldVector& direction) {
  TPickResult result;
  TWorldVector dir = Normalize(direction);
  if (Length(dir) == 0) return result;
  double best = std::numeric_limits<double>::infinity();
  for (const TWorldMeshInstance& instance : world.VisibleMeshes()) {
    TWorldVector center;
    double radius;
    if (!instance.mesh->LocalBoundingSphere(center, radius)) continue;
    // The bounding sphere first: a ray that misses it misses the mesh.
    center = TransformPoint(instance.matrix, center);
    radius *= MaxScale(instance.matrix);
    TWorldVector oc = Subtract(center, origin);
    double along = Dot(oc, dir), off2 = Dot(oc, oc) - along * along;
    if (off2 > radius * radius * (1 + 1e-6) + 1e-9) continue;
    if (along + radius < 0 || along - radius > best) continue;
    // The ray in the model's own space: its parameter t is the same there.
    TWorldMatrix inverse;
    if (!InvertMatrix(instance.matrix, inverse)) continue;
    TWorldVector o = TransformPoint(inverse, origin), d = TransformDirection(inverse, dir);
    TModelRay ray{{float(o.x), float(o.y), float(o.z)}, {float(d.x), float(d.y), float(d.z)}};
    std::optional<TModelHit> hit = instance.mesh->Picker().Pick(ray, float(best));
    if (!hit || !(double(hit->t) < best)) continue;
    best = hit->t;
    result.mesh = instance.mesh;
    result.distance = best;
    result.point = Add(origin, Scale(dir, best));
    // A normal goes to the world by the inverse's transpose.
    const TWorldMatrix& m = inverse;
    TWorldVector n{m[0] * hit->normal[0] + m[1] * hit->normal[1] + m[2] * hit->normal[2],
                   m[4] * hit->normal[0] + m[5] * hit->normal[1] + m[6] * hit->normal[2],
                   m[8] * hit->normal[0] + m[9] * hit->normal[1] + m[10] * hit->normal[2]};
    n = Normalize(n);
    if (Dot(n, dir) > 0) n = Scale(n, -1);
    result.normal = n;
  }
  return result;
}
