// The built-in shapes of a mesh, generated into a TModel: one node, one
// primitive without a material (the mesh's Color serves it), counter-
// clockwise front faces, unit normals, about the origin.
//
// Needs only the C++ library and components/world/model.h.
#pragma once

#include <cstdint>

#include "components/world/model.h"
#include "framework/core/persistent.h"
#include "platform/export.h"

// The built-in shapes; msNone: none.
enum TMeshShape : uint8_t { msNone, msCube, msSphere, msCylinder, msCone, msTorus, msPlane };
// TMeshShape's names, for a mesh's published Shape.
extern OGLVIEW_API const TEnumInfo kMeshShapeInfo;

// The shape's geometry at size (an edge, a diameter or a side) with
// segments round its curves (at least 3); msNone and an unknown value give
// an empty model. The cube's faces are the demo's: each face's four corners
// in its order, as two triangles of a fan, one normal a face.
OGLVIEW_API TModel GenerateShape(TMeshShape shape, float size, int segments);
