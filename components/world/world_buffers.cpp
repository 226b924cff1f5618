// The share group's model textures and the views' caches of the world's
// models: who uses which, without GL (the passes make and delete the objects).
#include "components/world/world_buffers.h"

TWorldBuffers::TWorldBuffers(std::shared_ptr<TWorldTextures> shared)
    : group(shared ? std::move(shared) : std::make_shared<TWorldTextures>()) {}

TWorldModelBuffers& FindModelBuffers(TWorldBuffers& cache, const std::shared_ptr<const TModel>& model, bool* made) {
  TWorldModelBuffers& b = cache.models[model.get()];
  b.used = true;
  if (made) *made = !b.model;
  if (b.model) return b;
  b.model = model;
  TModelTextures& t = cache.group->models[model.get()];
  if (!t.model) {
    t.model = model;
    t.names.assign(model->textures.size(), 0);
  }
  ++t.users;
  b.textures = &t;
  return b;
}

unsigned* TextureSlot(TWorldModelBuffers& buffers, int index) {
  if (!buffers.textures || index < 0 || size_t(index) >= buffers.textures->names.size()) return nullptr;
  return &buffers.textures->names[size_t(index)];
}

std::vector<unsigned> LeaveTextures(TWorldBuffers& cache, TWorldModelBuffers& buffers) {
  std::vector<unsigned> names;
  TModelTextures* t = buffers.textures;
  buffers.textures = nullptr;
  if (!t || --t->users > 0) return names;
  for (unsigned name : t->names)
    if (name) names.push_back(name);
  cache.group->models.erase(t->model.get());
  return names;
}
