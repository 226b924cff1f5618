// TOGLCamera::Frame: the camera placed to show a world's or a mesh's bounding sphere.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "components/ogl_camera.h"
#include "components/world/ogl_mesh.h"
#include "components/world/ogl_world.h"

namespace {
// The sphere around a mesh and the visible meshes it holds, in world coordinates.
bool MeshSphere(const TOGLMesh& mesh, const TWorldMatrix& matrix, TWorldVector& center, double& radius, bool any) {
  TWorldVector c;
  double r;
  if (mesh.LocalBoundingSphere(c, r)) {
    c = TransformPoint(matrix, c);
    r *= MaxScale(matrix);
    if (!any) {
      center = c, radius = r, any = true;
    } else {
      TWorldVector d = Subtract(c, center);
      double dist = Length(d);
      if (dist + radius <= r) center = c, radius = r;
      else if (dist + r > radius) {
        double merged = (dist + r + radius) / 2;
        center = Add(center, Scale(d, (merged - radius) / dist));
        radius = merged;
      }
    }
  }
  for (TOGLWorldItem* item : mesh.Items())
    if (auto* m = dynamic_cast<TOGLMesh*>(item); m && m->Visible())
      any = MeshSphere(*m, MultiplyMatrix(matrix, m->LocalMatrix()), center, radius, any);
  return any;
}
}  // namespace

bool TOGLCamera::Frame(const TOGLWorld& world, Single aspect) {
  TWorldVector c;
  double r;
  return world.BoundingSphere(c, r) && FrameSphere(c.x, c.y, c.z, r, aspect);
}

bool TOGLCamera::Frame(const TOGLMesh& mesh, Single aspect) {
  TWorldVector c;
  double r;
  return MeshSphere(mesh, mesh.WorldMatrix(), c, r, false) && FrameSphere(c.x, c.y, c.z, r, aspect);
}

bool TOGLCamera::FrameSphere(double x, double y, double z, double radius, Single aspect) {
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z) || !std::isfinite(radius) || radius < 0)
    return false;
  if (radius == 0) radius = 1e-3;
  // The narrower of the two fields of view decides.
  double half = std::clamp(double(viewAngle_), 1.0, 179.0) * std::numbers::pi / 360.0;
  if (aspect > 0 && aspect < 1) half = std::atan(std::tan(half) * aspect);
  double distance = radius / std::sin(half);
  // The direction the camera looks along: the inverse of its turn applied to -Z.
  TWorldMatrix turn = MultiplyMatrix(MultiplyMatrix(TurnMatrix(rotation_.Z(), 0, 0, 1),
                                                    TurnMatrix(rotation_.X(), 1, 0, 0)),
                                     TurnMatrix(rotation_.Y(), 0, 1, 0));
  TWorldMatrix inverse;
  if (!InvertMatrix(turn, inverse)) return false;
  TWorldVector forward = Normalize(TransformDirection(inverse, {0, 0, -1}));
  TWorldVector eye = Subtract({x, y, z}, Scale(forward, distance));
  // The clipping distances widen to hold the sphere.
  double nearWanted = std::max((distance - radius) * 0.5, distance * 1e-4);
  if (double(viewNear_) > nearWanted) viewNear_ = Single(nearWanted);
  if (double(viewFar_) < distance + radius * 1.5) viewFar_ = Single(distance + radius * 1.5);
  position_.SetX(Single(eye.x));
  position_.SetY(Single(eye.y));
  position_.SetZ(Single(eye.z));
  Changed();
  return true;
}
