#include "components/world/model_view.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

bool IsModelFileName(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return ext == ".gltf" || ext == ".glb" || ext == ".obj";
}

TModelScene ShowModelFile(TComponent* owner, TOGLWorld& world, const std::string& path) {
  TModelScene scene;
  scene.light = new TOGLLight(owner);
  scene.light->SetKind(lkDirectional);
  scene.light->Position()->SetX(-1);
  scene.light->Position()->SetY(1);
  scene.light->Position()->SetZ(1);
  scene.light->Ambient()->SetRGBA(0.2f, 0.2f, 0.2f, 1);
  scene.light->Specular()->SetRGBA(0.5f, 0.5f, 0.5f, 1);
  scene.light->SetParentComponent(&world);
  scene.mesh = new TOGLMesh(owner);
  scene.mesh->SetParentComponent(&world);
  scene.mesh->SetModelFile(path);
  return scene;
}
