// TWorldScene: an offscreen view of a given size looking through its own
// camera at a world, all owned by one component, and Mesh() to add a shape
// to the world (or nested in a mesh). Tests place the camera themselves.
// Header-only; needs no display until the view draws.
#pragma once

#include "components/ogl_camera.h"
#include "components/ogl_offscreen_view.h"
#include "components/world/ogl_mesh.h"
#include "components/world/ogl_world.h"

struct TWorldScene {
  TComponent owner{nullptr};
  TOGLOffscreenView* view = new TOGLOffscreenView(&owner);
  TOGLCamera* camera = new TOGLCamera(&owner);
  TOGLWorld* world = new TOGLWorld(&owner);
  TWorldScene(int width, int height) {
    view->SetSize(width, height);
    view->SetCamera(camera);
    view->SetWorld(world);
  }
  TOGLMesh* Mesh(TMeshShape shape, float size, TComponent* parent = nullptr) {
    auto* m = new TOGLMesh(&owner);
    m->SetShape(shape);
    m->SetSize(size);
    m->SetParentComponent(parent ? parent : world);
    return m;
  }
};
