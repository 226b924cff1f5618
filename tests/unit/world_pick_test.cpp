// Picking, framing and the controller's double-click target, without GL:
// rays through a view's pixels against the demo's cube as a world, the
// nearest of meshes in a row, nested meshes moving with their parent,
// hidden meshes, OnClick; Frame placing the sphere in view; the shapes'
// geometry sound for drawing and picking.
#include <gtest/gtest.h>

#include <cmath>

#include "components/ogl_camera_controller.h"
#include "components/ogl_offscreen_view.h"
#include "components/world/ogl_light.h"
#include "components/world/ogl_mesh.h"
#include "components/world/ogl_world.h"
#include "tests/support/world_scene.h"

namespace {

// The demo's camera and a view of its size looking at a world.
struct TPickScene : TWorldScene {
  TPickScene() : TWorldScene(290, 290) {
    camera->Position()->SetY(20);
    camera->Position()->SetZ(60);
    camera->Rotation()->SetX(15);
    camera->SetViewFar(100);
    camera->SetViewAngle(40);
  }
};

TEST(WorldPick, ARayThroughAPixelHitsTheCubeOnItsFaceAndMissesBeside) {
  TPickScene s;
  TOGLMesh* cube = s.Mesh(msCube, 20);
  cube->Rotation()->SetY(45);
  TPickResult hit = s.view->PickAt(145, 170);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.mesh, cube);
  // On the cube's surface: in its own coordinates one coordinate is +-10.
  TWorldMatrix inverse;
  ASSERT_TRUE(InvertMatrix(cube->WorldMatrix(), inverse));
  TWorldVector local = TransformPoint(inverse, hit.point);
  double most = std::max({std::fabs(local.x), std::fabs(local.y), std::fabs(local.z)});
  EXPECT_NEAR(most, 10, 1e-3);
  EXPECT_NEAR(Length(hit.normal), 1, 1e-9);
  EXPECT_GT(Dot(hit.normal, Subtract({0, 20, 60}, hit.point)), 0);
  EXPECT_NEAR(hit.distance, Length(Subtract(hit.point, {0, 20, 60})), 1e-6);
  // The corners of the picture show the background.
  EXPECT_FALSE(s.view->PickAt(2, 2));
  EXPECT_FALSE(s.view->PickAt(287, 287));
  // No world, or no camera: nothing.
  s.view->SetWorld(nullptr);
  EXPECT_FALSE(s.view->PickAt(145, 170));
}

TEST(WorldPick, TheNearestVisibleMeshWinsAndNestedMeshesMoveWithTheirParent) {
  TPickScene s;
  s.camera->Position()->SetY(0);  // looking straight down -Z at the origin
  s.camera->Rotation()->SetX(0);
  TOGLMesh* back = s.Mesh(msSphere, 10);
  TOGLMesh* front = s.Mesh(msSphere, 10);
  front->Position()->SetZ(20);
  int cx = 145, cy = 145;
  // The pixel where the front sphere's centre shows: straight from the eye.
  TPickResult hit = s.view->PickAt(cx, cy);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.mesh, front);
  front->SetVisible(false);
  hit = s.view->PickAt(cx, cy);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.mesh, back);

  // A child of the hidden sphere is hidden too; shown, it moves with it.
  TOGLMesh* child = s.Mesh(msCube, 4, front);
  child->Position()->SetX(40);
  EXPECT_EQ(s.view->PickAt(cx, cy).mesh, back);
  front->SetVisible(true);
  front->Position()->SetX(-40);  // the child is now back at x = 0, z = 20
  front->Position()->SetZ(20);
  hit = s.view->PickAt(cx, cy);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.mesh, child);
  EXPECT_NEAR(hit.point.z, 22, 0.5);

  // A click there fires the child's OnClick only.
  struct TClicks : TObject {
    TObject* sender = nullptr;
    void Hit(TObject* s) { sender = s; }
  } clicks;
  child->SetOnClick(TNotifyEvent::Bind<&TClicks::Hit>(&clicks));
  s.view->ClickAt(cx, cy);
  EXPECT_EQ(clicks.sender, child);
}

TEST(WorldPick, FrameFillsTheViewWithTheSphereAlongThePresentDirection) {
  TPickScene s;
  TOGLMesh* ball = s.Mesh(msSphere, 2);
  ball->Position()->SetX(100);
  ball->Position()->SetY(-50);
  ASSERT_TRUE(s.camera->Frame(*s.world));
  // Looking the same way (Rotation kept), at the ball's centre.
  EXPECT_EQ(s.camera->Rotation()->X(), 15.0f);
  TPickResult hit = s.view->PickAt(145, 145);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.mesh, ball);
  // The sphere touches the picture's top and bottom: a ray just inside
  // the edge hits, the edge row's neighbours beyond miss.
  EXPECT_TRUE(s.view->PickAt(145, 20));
  EXPECT_FALSE(s.view->PickAt(20, 20));
  // Framing a mesh directly, and an empty world refused.
  TOGLWorld empty(nullptr);
  EXPECT_FALSE(s.camera->Frame(empty));
  ASSERT_TRUE(s.camera->Frame(*ball));
  EXPECT_EQ(s.view->PickAt(145, 145).mesh, ball);
}

TEST(WorldPick, TheControllersTargetBecomesThePointHitAndTheCameraFacesIt) {
  TPickScene s;
  TOGLMesh* ball = s.Mesh(msSphere, 10);
  ball->Position()->SetX(15);
  auto* controller = new TOGLCameraController(&s.owner);
  auto* view = new TOGLView(&s.owner);
  view->SetBounds(0, 0, 290, 290);
  view->SetCamera(s.camera);
  view->SetWorld(s.world);
  controller->SetView(view);
  controller->SetCamera(s.camera);
  EXPECT_FALSE(controller->TargetAt(2, 2));
  // A point on the ball, right of the middle.
  int x = 289;
  while (x > 145 && !view->PickAt(x, 169)) --x;
  x -= 5;
  TPickResult hit = view->PickAt(x, 169);
  ASSERT_TRUE(hit);
  EXPECT_GT(hit.point.x, 10);
  ASSERT_TRUE(controller->TargetAt(x, 169));
  EXPECT_NEAR(controller->Target()->X(), hit.point.x, 1e-4);
  EXPECT_NEAR(controller->Target()->Z(), hit.point.z, 1e-4);
  // The camera stayed and now looks at the target: it is in the middle.
  EXPECT_EQ(s.camera->Position()->Z(), 60.0f);
  TPickResult centre = view->PickAt(145, 145);
  ASSERT_TRUE(centre);
  EXPECT_NEAR(Length(Subtract(centre.point, hit.point)), 0, 0.3);
}

TEST(WorldShapes, EveryShapeIsSoundGeometryOfItsSize) {
  struct Case {
    TMeshShape shape;
    double radius;  // of the bounding sphere at size 2
  };
  const Case cases[] = {{msCube, std::sqrt(3.0)}, {msSphere, 1}, {msCylinder, std::sqrt(2.0)},
                        {msCone, std::sqrt(2.0)}, {msTorus, 1}, {msPlane, std::sqrt(2.0)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(kMeshShapeInfo.Name(c.shape));
    TModel m = GenerateShape(c.shape, 2, 16);
    ASSERT_EQ(m.primitives.size(), 1u);
    const TModelPrimitive& p = m.primitives[0];
    ASSERT_EQ(p.normals.size(), p.positions.size());
    ASSERT_EQ(p.indices.size() % 3, 0u);
    ASSERT_GT(p.indices.size(), 0u);
    for (uint32_t i : p.indices) ASSERT_LT(i, p.positions.size() / 3);
    for (size_t i = 0; i < p.normals.size(); i += 3)
      ASSERT_NEAR(std::hypot(p.normals[i], p.normals[i + 1], p.normals[i + 2]), 1, 1e-5);
    // Front faces wind counter-clockwise seen from outside: each
    // triangle's face normal agrees with its vertices' normals.
    for (size_t t = 0; t < p.indices.size(); t += 3) {
      auto at = [&](int k) {
        uint32_t i = p.indices[t + size_t(k)];
        return TWorldVector{p.positions[i * 3], p.positions[i * 3 + 1], p.positions[i * 3 + 2]};
      };
      TWorldVector face = Cross(Subtract(at(1), at(0)), Subtract(at(2), at(0)));
      if (Length(face) < 1e-9) continue;
      uint32_t i = p.indices[t];
      ASSERT_GT(Dot(face, {p.normals[i * 3], p.normals[i * 3 + 1], p.normals[i * 3 + 2]}), 0) << "triangle " << t / 3;
    }
    TOGLMesh mesh(nullptr);
    mesh.SetShape(c.shape);
    mesh.SetSize(2);
    mesh.SetSegments(16);
    TWorldVector center;
    double radius = 0;
    ASSERT_TRUE(mesh.LocalBoundingSphere(center, radius));
    EXPECT_NEAR(radius, c.radius, 1e-3);
  }
  EXPECT_TRUE(GenerateShape(msNone, 1, 32).primitives.empty());
}

}  // namespace
