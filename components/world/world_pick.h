// Picking: which mesh of a world a ray through a view's pixel meets first.
// The ray goes from the camera's eye through the pixel (the inverse of the
// projection and view matrices the scene pass loads), against the
// triangles of every visible mesh in world coordinates, each mesh's
// bounding sphere first.
//
// Needs the meshes' CPU models; no GL context.
#pragma once

#include "components/world/world_math.h"
#include "platform/export.h"

class TOGLMesh;
class TOGLWorld;

// What a pick found.
struct OGLVIEW_API TPickResult {
  TOGLMesh* mesh = nullptr;  // the nearest mesh hit; null: none
  TWorldVector point;        // where the ray met it, in world coordinates
  TWorldVector normal;       // the unit normal of the face hit there, towards the eye
  double distance = 0;       // from the ray's origin to point
  explicit operator bool() const { return mesh != nullptr; }  // true when a mesh was hit
};

// The nearest visible mesh of world that the ray from origin along
// direction (any length) meets in front of origin.
OGLVIEW_API TPickResult PickWorld(const TOGLWorld& world, const TWorldVector& origin, const TWorldVector& direction);
