// The GPU copies of the world's models in one context, for the modern scene
// pass: per primitive a vertex array with its position and normal buffers
// and its index buffer, made the first frame a model is drawn and kept while
// frames draw it; a model no frame drew is dropped at the frame's end (its
// buffers deleted). The whole set goes with the context
// (TOGLScene::ForgetSceneObjects drops the pass's objects, GL's names
// dying with the context). Includes no GL header.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "components/world/model.h"

// The buffers of one model's primitives (see the file's description).
struct TWorldModelBuffers {
  std::shared_ptr<const TModel> model;  // kept: the key stays this model's
  // One primitive's vertex array and buffers.
  struct Primitive {
    unsigned array = 0, positions = 0, normals = 0, indices = 0;  // GL names
    int count = 0;  // indices drawn
  };
  std::vector<Primitive> primitives;  // as TModel::primitives
  bool used = false;                  // drawn in the frame under way
};

// Every model drawn in one context, by model.
struct TWorldBuffers {
  std::unordered_map<const TModel*, TWorldModelBuffers> models;  // the models drawn lately
};
