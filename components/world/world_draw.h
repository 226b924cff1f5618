// Drawing a world's meshes with its lights into the current GL context, as
// the scene pass does before OnPaint.
//
// Legacy contexts: vertex arrays from the meshes' CPU models, GL's lights
// and materials, the models' base-colour textures kept in the context's
// TWorldBuffers (world_buffers.h). The caller's state is kept: everything the drawing changes
// is pushed before and popped after (attributes, client arrays, the
// model-view matrix), so OnPaint sees the view's own Lighting and lights.
// Needs the camera applied (the model-view matrix is the view's).
#pragma once

#include "platform/export.h"

class TOGLWorld;
struct TWorldBuffers;

// Draws every visible mesh of world lit by its enabled lights and Ambient,
// in a legacy (compatibility) context, with the textures cache holds for
// this context (made where missing); then deletes those of the models this
// frame did not draw. A null world draws nothing and deletes them all.
OGLVIEW_API void DrawWorldLegacy(const TOGLWorld* world, TWorldBuffers& cache);
