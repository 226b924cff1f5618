// TOGLWorld: the content of a scene as components, stored in a form. A
// world holds meshes (TOGLMesh, components/world/ogl_mesh.h) and lights
// (TOGLLight, ogl_light.h); a mesh holds meshes of its own, which move with
// it. Views show a world through their World reference (like Camera: not
// owned, cleared when either side goes); several views may show one.
//
// The items a world or a mesh holds are written nested in its record, in
// the order they were placed, and placed back there when read. Whoever owns
// an item (the form, usually), the world or mesh it is placed on frees it
// when that goes. Any change in a world (an item's property, an item placed
// or freed, Ambient) is announced once through the world's change handler and
// listeners: each view that shows it asks for a repaint, which the loop
// paints once per turn.
//
// At most kMaxLights lights of a world are enabled at once: placing or
// enabling one more raises EInvalidOperation naming it.
#pragma once

#include <functional>
#include <vector>

#include "components/ogl_settings.h"
#include "components/world/ogl_color_rgba.h"
#include "components/world/world_math.h"
#include "platform/export.h"

class TOGLWorld;
class TOGLMesh;
class TOGLLight;

class TOGLItemList;

// What a world or a mesh holds: a mesh or a light, placed on one parent.
class OGLVIEW_API TOGLWorldItem : public TOGLComponent {
  FW_CLASS(TOGLWorldItem, TOGLComponent)
 public:
  // An item placed on nothing yet, owned by owner.
  explicit TOGLWorldItem(TComponent* owner);
  ~TOGLWorldItem() override;

  // The world or mesh it is placed on, or null.
  TComponent* GetParentComponent() const override { return parent_; }
  // Places it on a world or a mesh (at the end of its items), or on
  // nothing for any other component or null. A light goes on a world only,
  // and an item never on itself or on a mesh it holds: EComponentError.
  void SetParentComponent(TComponent* parent) override;
  // The world it is in, through the meshes it is placed on; or null.
  TOGLWorld* World() const;

 protected:
  // Announces a change of this item to its handler, its listeners and the
  // world it is in.
  void ItemChanged();
  // A change handler for the item's settings objects.
  void SettingChanged(TObject*) { ItemChanged(); }
  // Takes it off its parent and frees the items it holds, while it is whole.
  void BeforeDestruction() override;

 private:
  friend class TOGLWorld;
  friend class TOGLMesh;
  // The items of a world or a mesh; null for another component.
  static TOGLItemList* ListOf(TComponent* parent);
  TComponent* parent_ = nullptr;
};

// The items of a world or a mesh, in the order they were placed.
class OGLVIEW_API TOGLItemList {
 public:
  const std::vector<TOGLWorldItem*>& Items() const { return items_; }  // in order
  void Add(TOGLWorldItem* item) { items_.push_back(item); }  // at the end
  void Remove(TOGLWorldItem* item);  // one not there: nothing
  // Frees every item, last placed first.
  void FreeAll();

 private:
  std::vector<TOGLWorldItem*> items_;
};

// One visible mesh as the world draws and picks it.
struct OGLVIEW_API TWorldMeshInstance {
  TOGLMesh* mesh;       // the mesh
  TWorldMatrix matrix;  // its model matrix: its own transform after its parents'
};

// The world of meshes and lights a view shows (see the file's description).
class OGLVIEW_API TOGLWorld : public TOGLComponent {
  FW_CLASS(TOGLWorld, TOGLComponent)
  static TPublished<TOGLWorld> Published();
 public:
  // An empty world with ambient light (0.2, 0.2, 0.2, 1), owned by owner.
  explicit TOGLWorld(TComponent* owner);
  ~TOGLWorld() override;

  static constexpr int kMaxLights = 8;  // enabled lights a world may have

  // The global ambient light of its meshes (GL's light model ambient).
  TOGLColorRGBA* Ambient() const { return &ambient_; }
  // Copies value's channels into Ambient.
  void SetAmbient(TOGLColorRGBA* value) { ambient_.Assign(value); }

  // The meshes and lights placed on the world itself, in order.
  const std::vector<TOGLWorldItem*>& Items() const { return items_.Items(); }
  // Its lights, enabled or not, in order.
  std::vector<TOGLLight*> Lights() const;
  // Its enabled lights, in order (at most kMaxLights).
  std::vector<TOGLLight*> EnabledLights() const;
  // Every visible mesh with its model matrix, parents before the meshes
  // they hold; a hidden mesh hides the meshes it holds.
  std::vector<TWorldMeshInstance> VisibleMeshes() const;
  // The sphere around every visible mesh's geometry, in world coordinates;
  // false when there is none (no visible mesh has any).
  bool BoundingSphere(TWorldVector& center, double& radius) const;

  // Writes its items nested in its record.
  void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) override;
  // Announces a change of the world (called by its items).
  void WorldChanged();
  // Raises EInvalidOperation naming light when placing or enabling it
  // would make more than kMaxLights enabled lights.
  void CheckLightLimit(const TOGLLight* light) const;

 protected:
  // Frees its items while it is whole.
  void BeforeDestruction() override;

 private:
  friend class TOGLWorldItem;
  mutable TOGLColorRGBA ambient_{0.2f, 0.2f, 0.2f, 1.0f};
  TOGLItemList items_;
};
