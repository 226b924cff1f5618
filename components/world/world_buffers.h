// The GL copies of the world's models in one context, for both scene
// passes. The modern pass keeps per primitive a vertex array with its
// position, normal and texture-coordinate buffers and its index buffer; both
// passes keep the models' base-colour textures as texture objects. Each is
// made the first frame a model is drawn and kept while frames draw it, so a
// texture is uploaded once; a model no frame drew (its mesh gone, reloaded
// or changed shape, its world no longer shown) is dropped at the frame's end,
// its GL objects deleted. The whole set is deleted before the context goes
// (TOGLScene::ReleaseWorldObjects: a share group would keep its textures and
// buffers) and forgotten with it (ForgetSceneObjects). Includes no GL header.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "components/world/model.h"
#include "platform/export.h"

// The GL objects of one model (see the file's description).
struct OGLVIEW_API TWorldModelBuffers {
  std::shared_ptr<const TModel> model;  // kept: the key stays this model's
  // One primitive's vertex array and buffers (modern pass only).
  struct Primitive {
    unsigned array = 0, positions = 0, normals = 0, texcoords = 0, indices = 0;  // GL names
    int count = 0;  // indices drawn
  };
  std::vector<Primitive> primitives;  // as TModel::primitives (modern pass only)
  std::vector<unsigned> textures;     // as TModel::textures: texture names, 0 for one not uploaded
  bool used = false;                  // drawn in the frame under way
};

// Every model drawn in one context, by model.
struct OGLVIEW_API TWorldBuffers {
  std::unordered_map<const TModel*, TWorldModelBuffers> models;  // the models drawn lately
};
