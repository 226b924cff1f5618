// The GL copies of the world's models, for both scene passes. The modern
// pass keeps, per view and context, per primitive a vertex array with its
// position, normal and texture-coordinate buffers and its index buffer.
// The models' base-colour textures belong to the share group (the contexts
// that share objects: a context and the views borrowing it, and the
// contexts made to share with it): each is
// uploaded once for the group and deleted when its last user lets go of it.
// A view's objects of a model are made the first frame it draws the model
// and kept while frames draw it; a model no frame drew (its mesh gone,
// reloaded or changed shape, its world no longer shown) is dropped at the
// frame's end, its GL objects deleted, its textures with the group's last
// user. The whole set is deleted before the view's context goes
// (TOGLScene::ReleaseSceneObjects) and forgotten with it
// (ForgetSceneObjects). Includes no GL header.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "components/world/model.h"
#include "platform/export.h"

// One model's textures in a share group (see the file's description).
struct OGLVIEW_API TModelTextures {
  std::shared_ptr<const TModel> model;  // kept: the key stays this model's
  std::vector<unsigned> names;          // as TModel::textures: texture names, 0 for one not uploaded
  int users = 0;                        // the views' caches that hold the model
};

// The model textures of one share group, by model.
struct OGLVIEW_API TWorldTextures {
  std::unordered_map<const TModel*, TModelTextures> models;  // the models some view of the group holds
};

// The GL objects of one model in one view's cache (see the file's description).
struct OGLVIEW_API TWorldModelBuffers {
  std::shared_ptr<const TModel> model;  // kept: the key stays this model's
  // One primitive's vertex array and buffers (modern pass only).
  struct Primitive {
    unsigned array = 0, positions = 0, normals = 0, texcoords = 0, indices = 0;  // GL names
    int count = 0;  // indices drawn
  };
  std::vector<Primitive> primitives;  // as TModel::primitives (modern pass only)
  TModelTextures* textures = nullptr; // the group's entry of the model (node of a map: stable)
  bool used = false;                  // drawn in the frame under way
};

// Every model one view drew lately in its context, by model, and the share
// group whose textures they use.
struct OGLVIEW_API TWorldBuffers {
  std::unordered_map<const TModel*, TWorldModelBuffers> models;  // the models drawn lately
  std::shared_ptr<TWorldTextures> group;                         // never null
  // A cache using group's textures (a set of its own when group is null).
  explicit TWorldBuffers(std::shared_ptr<TWorldTextures> group);
};

// The cache's entry of model, found or added (joining the group's textures
// of the model); marked used. made: whether it was added.
OGLVIEW_API TWorldModelBuffers& FindModelBuffers(TWorldBuffers& cache, const std::shared_ptr<const TModel>& model,
                                                 bool* made = nullptr);
// The texture name slot of texture index of the entry's model (0 in it:
// not uploaded yet); nullptr for an index the model has not.
OGLVIEW_API unsigned* TextureSlot(TWorldModelBuffers& buffers, int index);
// Takes the entry out of its group's textures of the model: the names to
// delete now when it was their last user (nothing otherwise). The entry
// stays in the cache.
OGLVIEW_API std::vector<unsigned> LeaveTextures(TWorldBuffers& cache, TWorldModelBuffers& buffers);
