#include "components/world/ogl_world.h"

#include <algorithm>
#include <cmath>

#include "components/world/ogl_light.h"
#include "components/world/ogl_mesh.h"
#include "framework/core/exceptions.h"
#include "framework/core/props.h"

namespace {
std::string NameOf(const TComponent* c) { return c->Name().empty() ? std::string(c->ClassName()) : c->Name(); }

// Every visible mesh under items, model matrices after parent.
void CollectMeshes(const std::vector<TOGLWorldItem*>& items, const TWorldMatrix& parent,
                   std::vector<TWorldMeshInstance>& out) {
  for (TOGLWorldItem* item : items) {
    auto* mesh = dynamic_cast<TOGLMesh*>(item);
    if (!mesh || !mesh->Visible()) continue;
    TWorldMatrix m = MultiplyMatrix(parent, mesh->LocalMatrix());
    out.push_back({mesh, m});
    CollectMeshes(mesh->Items(), m, out);
  }
}
}  // namespace

// ---- TOGLItemList -------------------------------------------------------------

void TOGLItemList::Remove(TOGLWorldItem* item) {
  auto it = std::find(items_.begin(), items_.end(), item);
  if (it != items_.end()) items_.erase(it);
}

void TOGLItemList::FreeAll() {
  // Each item takes itself off the list as it goes.
  while (!items_.empty()) delete items_.back();
}

// ---- TOGLWorldItem ----------------------------------------------------------------

TOGLWorldItem::TOGLWorldItem(TComponent* owner) : TOGLComponent(owner) {}

TOGLWorldItem::~TOGLWorldItem() = default;

TOGLItemList* TOGLWorldItem::ListOf(TComponent* parent) {
  if (auto* w = dynamic_cast<TOGLWorld*>(parent)) return &w->items_;
  if (auto* m = dynamic_cast<TOGLMesh*>(parent)) return &m->items_;
  return nullptr;
}

void TOGLWorldItem::SetParentComponent(TComponent* parent) {
  TOGLItemList* list = ListOf(parent);
  if (!list) parent = nullptr;
  if (parent == parent_) return;
  if (parent) {
    if (dynamic_cast<TOGLLight*>(this) && !dynamic_cast<TOGLWorld*>(parent))
      throw EComponentError(NameOf(this) + ": a light is placed on a world, not on " + NameOf(parent));
    // Never on itself or on a mesh it holds.
    for (TComponent* p = parent; p;) {
      if (p == this) throw EComponentError(NameOf(this) + " cannot be placed on itself or on a mesh it holds");
      auto* item = dynamic_cast<TOGLWorldItem*>(p);
      p = item ? item->parent_ : nullptr;
    }
    if (auto* light = dynamic_cast<TOGLLight*>(this); light && light->Enabled())
      static_cast<TOGLWorld*>(parent)->CheckLightLimit(light);
  }
  TOGLWorld* oldWorld = World();
  if (TOGLItemList* old = ListOf(parent_)) old->Remove(this);
  parent_ = parent;
  if (list) list->Add(this);
  if (oldWorld) oldWorld->WorldChanged();
  if (TOGLWorld* w = World(); w && w != oldWorld) w->WorldChanged();
}

TOGLWorld* TOGLWorldItem::World() const {
  for (TComponent* p = parent_; p;) {
    if (auto* w = dynamic_cast<TOGLWorld*>(p)) return w;
    auto* item = dynamic_cast<TOGLWorldItem*>(p);
    p = item ? item->parent_ : nullptr;
  }
  return nullptr;
}

void TOGLWorldItem::ItemChanged() {
  Changed();
  if (TOGLWorld* w = World()) w->WorldChanged();
}

void TOGLWorldItem::BeforeDestruction() {
  TOGLComponent::BeforeDestruction();
  if (auto* mesh = dynamic_cast<TOGLMesh*>(this)) mesh->items_.FreeAll();
  if (parent_) {
    // A mesh going takes its items along: the one announcement is its own.
    TOGLWorld* w = parent_->ComponentState().Contains(csDestroying) ? nullptr : World();
    if (TOGLItemList* list = ListOf(parent_)) list->Remove(this);
    parent_ = nullptr;
    if (w) w->WorldChanged();
  }
}

// ---- TOGLWorld ------------------------------------------------------------------

TPublished<TOGLWorld> TOGLWorld::Published() {
  static const TPropInfo props[] = {
      props::Object<TOGLWorld, &TOGLWorld::Ambient>("Ambient"),
  };
  return {{props}};
}

TOGLWorld::TOGLWorld(TComponent* owner) : TOGLComponent(owner) {
  ambient_.SetOnChange(TNotifyEvent::Bind<&TOGLWorld::PropertyChanged>(this));
}

TOGLWorld::~TOGLWorld() = default;

void TOGLWorld::BeforeDestruction() {
  TOGLComponent::BeforeDestruction();
  items_.FreeAll();
}

void TOGLWorld::WorldChanged() {
  if (ComponentState().Contains(csDestroying)) return;
  Changed();
}

std::vector<TOGLLight*> TOGLWorld::Lights() const {
  std::vector<TOGLLight*> lights;
  for (TOGLWorldItem* item : items_.Items())
    if (auto* l = dynamic_cast<TOGLLight*>(item)) lights.push_back(l);
  return lights;
}

std::vector<TOGLLight*> TOGLWorld::EnabledLights() const {
  std::vector<TOGLLight*> lights = Lights();
  std::erase_if(lights, [](TOGLLight* l) { return !l->Enabled(); });
  return lights;
}

void TOGLWorld::CheckLightLimit(const TOGLLight* light) const {
  int enabled = 0;
  for (TOGLLight* l : Lights())
    if (l != light && l->Enabled()) ++enabled;
  if (enabled >= kMaxLights)
    throw EInvalidOperation(NameOf(this) + ": " + NameOf(light) + " would be enabled light number " +
                            std::to_string(enabled + 1) + "; a world has at most " + std::to_string(kMaxLights));
}

std::vector<TWorldMeshInstance> TOGLWorld::VisibleMeshes() const {
  std::vector<TWorldMeshInstance> out;
  CollectMeshes(items_.Items(), IdentityMatrix(), out);
  return out;
}

bool TOGLWorld::BoundingSphere(TWorldVector& center, double& radius) const {
  // The spheres of the meshes, in world coordinates, merged one by one.
  bool any = false;
  for (const TWorldMeshInstance& m : VisibleMeshes()) {
    TWorldVector c;
    double r;
    if (!m.mesh->LocalBoundingSphere(c, r)) continue;
    c = TransformPoint(m.matrix, c);
    r *= MaxScale(m.matrix);
    if (!any) {
      center = c, radius = r, any = true;
      continue;
    }
    TWorldVector d = Subtract(c, center);
    double dist = Length(d);
    if (dist + r <= radius) continue;
    if (dist + radius <= r) {
      center = c, radius = r;
      continue;
    }
    double merged = (dist + r + radius) / 2;
    center = Add(center, Scale(d, (merged - radius) / dist));
    radius = merged;
  }
  return any;
}

void TOGLWorld::GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) {
  (void)root;
  for (TOGLWorldItem* item : items_.Items()) proc(item);
}
