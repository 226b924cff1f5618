// TOGLMesh: a thing a world shows (components/world/ogl_world.h): a built-in
// shape or a model file, placed, turned and scaled, with its material. A
// mesh holds meshes of its own, which move with it, and fires OnClick when
// a click on a view hits it.
//
// Its geometry is a TModel (components/world/model.h): Shape generates one
// (msCube an edge of Size, msSphere a diameter of Size, msCylinder and msCone
// a diameter and height of Size, msTorus an outer diameter of Size with a
// tube a quarter of it thick, msPlane a square of side Size facing +Y,
// Segments round their curves), all about the origin; ModelFile
// loads one instead (glTF 2.0 .gltf/.glb, OBJ with its MTL), which keeps its
// own nodes, materials and textures, Color serving its parts without a
// material. A relative ModelFile is found from the folder of the form file
// it was read from (TBinaryReader::BaseDirectory), else from the working
// directory. A file that cannot be loaded leaves the mesh empty: ModelError
// says why, and a form being read reports it through its reader and reads on.
//
// Transform: translate by Position, turn by Rotation (degrees, as glRotatef
// about Z, then X, then Y, as the camera turns), scale by Scale; its own
// meshes after it. No default is written.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "components/world/mesh_shapes.h"
#include "components/world/model.h"
#include "components/world/ogl_world.h"
#include "platform/export.h"

class TModelPicker;

// A mesh of a world (see the file's description).
class OGLVIEW_API TOGLMesh : public TOGLWorldItem {
  FW_CLASS(TOGLMesh, TOGLWorldItem)
  static TPublished<TOGLMesh> Published();
 public:
  // An empty visible mesh at the origin, owned by owner.
  explicit TOGLMesh(TComponent* owner);
  ~TOGLMesh() override;

  static constexpr int kMinSegments = 3, kMaxSegments = 1024;  // Segments' range

  TMeshShape Shape() const { return shape_; }  // msNone by default
  Single Size() const { return size_; }  // edge, diameter or side; > 0, default 1
  int Segments() const { return segments_; }  // kMinSegments..kMaxSegments, default 32
  // The model file, as given; empty: none (Shape draws).
  const std::string& ModelFile() const { return modelFile_; }
  TOGLPosition* Position() const { return &position_; }  // where it stands in its parent
  TOGLRotation* Rotation() const { return &rotation_; }  // its turn in degrees
  TOGLVector* Scale() const { return &scale_; }  // default 1, 1, 1
  // The material's ambient and diffuse colour (default 0.8, 0.8, 0.8, 1).
  TOGLColorRGBA* Color() const { return &color_; }
  TOGLColorRGBA* Specular() const { return &specular_; }  // default 0, 0, 0, 1
  Single Shininess() const { return shininess_; }  // 0..128, default 0
  TOGLColorRGBA* Emission() const { return &emission_; }  // default 0, 0, 0, 1
  bool Visible() const { return visible_; }  // false hides it and what it holds
  // Fires when a click on a view showing its world hits it, with the mesh
  // as the sender.
  TNotifyEvent OnClick() const { return onClick_; }

  // Each setter announces a real change; a value out of its range above
  // raises ERangeError naming the mesh and the property (the old one stays).
  void SetShape(TMeshShape value);
  void SetSize(Single value);
  void SetSegments(int value);
  // Loads the file at once, or once the form is read when it is being read;
  // a file that cannot be loaded raises EModelError outside reading (the
  // name stays, the mesh is empty).
  void SetModelFile(const std::string& value);
  void SetPosition(TOGLPosition* value) { position_.Assign(value); }  // copies value's coordinates
  void SetRotation(TOGLRotation* value) { rotation_.Assign(value); }  // as SetPosition
  void SetScale(TOGLVector* value) { scale_.Assign(value); }  // as SetPosition
  void SetColor(TOGLColorRGBA* value) { color_.Assign(value); }  // copies value's channels
  void SetSpecular(TOGLColorRGBA* value) { specular_.Assign(value); }  // as SetColor
  void SetShininess(Single value);
  void SetEmission(TOGLColorRGBA* value) { emission_.Assign(value); }  // as SetColor
  void SetVisible(bool value);
  void SetOnClick(TNotifyEvent value) { onClick_ = value; }  // takes effect at the next click

  // The meshes placed on it, in order.
  const std::vector<TOGLWorldItem*>& Items() const { return items_.Items(); }
  // The geometry it draws: Shape's or ModelFile's, empty for neither or a
  // file that failed.
  const TModel& Model() const;
  // The same, shared: the copy drawn now (null for none), which stays whole
  // while held, whatever the mesh changes to.
  std::shared_ptr<const TModel> SharedModel() const;
  // Why ModelFile could not be loaded; empty when it was (or there is none).
  const std::string& ModelError() const { return modelError_; }
  // The file ModelFile names, resolved; empty when there is none.
  const std::string& ModelPath() const { return modelPath_; }
  // Every file the last load of ModelFile read or tried to read: ModelPath,
  // then its buffers, MTL files and images (empty without a ModelFile).
  const std::vector<std::string>& ModelFiles() const { return modelFiles_; }
  // Loads ModelFile again (after the file changed); false with ModelError set
  // when it cannot be loaded, the mesh then empty.
  bool ReloadModel();
  // Changes when the geometry does (a new shape, size, segments or model).
  uint64_t GeometryVersion() const { return geometryVersion_; }
  // Its transform in its parent: T(Position) Rz Rx Ry S(Scale).
  TWorldMatrix LocalMatrix() const;
  // Its model matrix in the world: its parents' transforms, then its own.
  TWorldMatrix WorldMatrix() const;
  // The sphere around its own geometry (not its meshes'), in its model
  // coordinates; false when it has none.
  bool LocalBoundingSphere(TWorldVector& center, double& radius) const;
  // Its geometry's triangles in a bounding-volume hierarchy, for rays in its
  // model coordinates; built on first use after each change of geometry.
  const TModelPicker& Picker() const;
  // Fires OnClick.
  void Click() { onClick_(this); }

  // Writes the meshes it holds nested in its record.
  void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) override;
  // Loads the model file the form named, relative to the form's folder.
  void Loaded() override;

 private:
  friend class TOGLWorldItem;
  bool SizeStored() const { return size_ != 1; }
  bool ModelFileStored() const { return !modelFile_.empty(); }
  std::string NameForErrors() const;
  void GeometryChanged();
  void LoadModelFile(const std::string& baseDirectory);

  TMeshShape shape_ = msNone;
  Single size_ = 1;
  int segments_ = 32;
  std::string modelFile_;
  mutable TOGLPosition position_;
  mutable TOGLRotation rotation_;
  mutable TOGLVector scale_;
  mutable TOGLColorRGBA color_{0.8f, 0.8f, 0.8f, 1};
  mutable TOGLColorRGBA specular_{0, 0, 0, 1};
  Single shininess_ = 0;
  mutable TOGLColorRGBA emission_{0, 0, 0, 1};
  bool visible_ = true;
  TNotifyEvent onClick_;
  TOGLItemList items_;
  // The geometry: generated on first use after a change, or loaded.
  mutable std::shared_ptr<const TModel> model_;
  mutable bool shapeStale_ = true;
  std::shared_ptr<const TModel> loaded_;
  std::string modelError_;
  std::string modelPath_;
  std::vector<std::string> modelFiles_;
  std::string modelBase_;  // the folder ModelFile was resolved from
  uint64_t geometryVersion_ = 1;
  mutable std::shared_ptr<const TModelPicker> picker_;
  mutable uint64_t pickerVersion_ = 0;  // the geometry picker_ was built for
};
