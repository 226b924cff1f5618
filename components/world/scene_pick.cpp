// TOGLScene::PickAt and ClickAt: a ray through a pixel of the view into its world.
#include "components/ogl_scene.h"
#include "components/ogl_text.h"
#include "components/world/ogl_mesh.h"
#include "components/world/ogl_world.h"

TPickResult TOGLScene::PickAt(int x, int y) const {
  int w = TargetWidth(), h = TargetHeight();
  if (!world_ || !camera_ || w <= 0 || h <= 0) return {};
  // The inverse of the matrices the pass loads: clip space back to the world.
  TWorldMatrix inverse;
  if (!InvertMatrix(MultiplyMatrix(ProjectionMatrix(), ViewMatrix()), inverse)) return {};
  // The pixel's centre on the near and the far plane.
  double nx = 2 * (x + 0.5) / w - 1, ny = 1 - 2 * (y + 0.5) / h;
  TWorldVector nearPoint = TransformPoint(inverse, {nx, ny, -1});
  TWorldVector farPoint = TransformPoint(inverse, {nx, ny, 1});
  TPickResult hit = PickWorld(*world_, nearPoint, Subtract(farPoint, nearPoint));
  if (hit) {
    const TOGLPosition* e = camera_->Position();
    hit.distance = Length(Subtract(hit.point, {e->X(), e->Y(), e->Z()}));
  }
  return hit;
}

TPickResult TOGLScene::ClickAt(int x, int y) {
  if (TOGLText* label = LabelAt(x, y)) {
    label->Click();
    return {};
  }
  TPickResult hit = PickAt(x, y);
  if (hit) hit.mesh->Click();
  return hit;
}
