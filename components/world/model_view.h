// A model file shown as the tools show one (formshot given a model,
// orbit-viewer MODEL): a world with the model as one mesh and one
// directional light from the upper left front, and the camera framed on it.
//
// Needs the world components; the model loads through TOGLMesh::ModelFile.
#pragma once

#include <string>

#include "components/ogl_camera.h"
#include "components/world/ogl_light.h"
#include "components/world/ogl_mesh.h"
#include "components/world/ogl_world.h"
#include "platform/export.h"

// True for a file name a mesh's ModelFile takes: .gltf, .glb or .obj (any case).
OGLVIEW_API bool IsModelFileName(const std::string& path);

// What ShowModelFile put in the world.
struct OGLVIEW_API TModelScene {
  TOGLLight* light = nullptr;  // the directional light from (-1, 1, 1)
  TOGLMesh* mesh = nullptr;    // the model, ModelFile = path
};

// Places a light and a mesh loading path on world, both owned by owner.
// Raises EModelError when the file cannot be loaded (the two stay, the
// mesh empty).
OGLVIEW_API TModelScene ShowModelFile(TComponent* owner, TOGLWorld& world, const std::string& path);
