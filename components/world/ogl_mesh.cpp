#include "components/world/ogl_mesh.h"

#include <cmath>
#include <filesystem>

#include "framework/core/exceptions.h"
#include "framework/core/props.h"
#include "components/world/model_loader.h"
#include "components/world/model_picking.h"
#include "framework/streams/binary_reader.h"

namespace {
const TModel kEmptyModel;

}  // namespace

TPublished<TOGLMesh> TOGLMesh::Published() {
  using M = TOGLMesh;
  static const TPropInfo props[] = {
      props::Enum<M, &M::Shape, &M::SetShape>("Shape", kMeshShapeInfo, msNone),
      props::Float<M, &M::Size, &M::SetSize, &M::SizeStored>(
          "Size", TValueRange{.low = 0, .high = 1e30f, .lowIncluded = false, .highIncluded = false, .refused = true}),
      props::Int<M, &M::Segments, &M::SetSegments>(
          "Segments", 32, TValueRange{.low = kMinSegments, .high = kMaxSegments, .refused = true}),
      props::String<M, &M::ModelFile, &M::SetModelFile, &M::ModelFileStored>("ModelFile"),
      props::Object<M, &M::Position>("Position"),
      props::Object<M, &M::Rotation>("Rotation"),
      props::Object<M, &M::Scale>("Scale"),
      props::Object<M, &M::Color>("Color"),
      props::Object<M, &M::Specular>("Specular"),
      props::Float<M, &M::Shininess, &M::SetShininess>(
          "Shininess", TValueRange{.low = 0, .high = 128, .refused = true}),
      props::Object<M, &M::Emission>("Emission"),
      props::Bool<M, &M::Visible, &M::SetVisible>("Visible", true),
      props::Event<M, &M::OnClick, &M::SetOnClick>("OnClick"),
  };
  return {{props}};
}

TOGLMesh::TOGLMesh(TComponent* owner) : TOGLWorldItem(owner) {
  position_.SetStoredDefault(0, 0, 0);
  rotation_.SetStoredDefault(0, 0, 0);
  scale_.SetStoredDefault(1, 1, 1);
  TNotifyEvent changed = TNotifyEvent::Bind<&TOGLMesh::SettingChanged>(this);
  for (TOGLProperty* p : std::initializer_list<TOGLProperty*>{&position_, &rotation_, &scale_, &color_, &specular_,
                                                              &emission_})
    p->SetOnChange(changed);
}

TOGLMesh::~TOGLMesh() = default;

std::string TOGLMesh::NameForErrors() const { return Name().empty() ? std::string(ClassName()) : Name(); }

void TOGLMesh::GeometryChanged() {
  shapeStale_ = true;
  ++geometryVersion_;
  ItemChanged();
}

void TOGLMesh::SetShape(TMeshShape value) {
  if (value > msPlane)
    throw ERangeError(NameForErrors() + ".Shape: " + std::to_string(int(value)) + " is not a TMeshShape");
  if (value == shape_) return;
  shape_ = value;
  GeometryChanged();
}

void TOGLMesh::SetSize(Single value) {
  if (!(value > 0 && value < 1e30f))
    throw ERangeError(NameForErrors() + ".Size: " + std::to_string(value) + " is out of range (above 0)");
  if (value == size_) return;
  size_ = value;
  GeometryChanged();
}

void TOGLMesh::SetSegments(int value) {
  if (value < kMinSegments || value > kMaxSegments)
    throw ERangeError(NameForErrors() + ".Segments: " + std::to_string(value) + " is out of range (" +
                      std::to_string(kMinSegments) + ".." + std::to_string(kMaxSegments) + ")");
  if (value == segments_) return;
  segments_ = value;
  GeometryChanged();
}

void TOGLMesh::SetShininess(Single value) {
  if (!(value >= 0 && value <= 128))
    throw ERangeError(NameForErrors() + ".Shininess: " + std::to_string(value) + " is out of range (0..128)");
  if (value == shininess_) return;
  shininess_ = value;
  ItemChanged();
}

void TOGLMesh::SetVisible(bool value) {
  if (value == visible_) return;
  visible_ = value;
  ItemChanged();
}

void TOGLMesh::SetModelFile(const std::string& value) {
  if (value == modelFile_) return;
  modelFile_ = value;
  // While the form is read, Loaded loads it, from the form's folder.
  if (ComponentState().Contains(csLoading)) return;
  LoadModelFile("");
  GeometryChanged();
  if (!modelError_.empty()) throw EModelError(modelError_);
}

void TOGLMesh::Loaded() {
  TOGLWorldItem::Loaded();
  if (modelFile_.empty()) return;
  TBinaryReader* reader = TBinaryReader::Current();
  LoadModelFile(reader ? reader->BaseDirectory() : std::string());
  GeometryChanged();
  if (!modelError_.empty() && reader) reader->ReportProblem(NameForErrors() + ".ModelFile: " + modelError_);
}

bool TOGLMesh::ReloadModel() {
  if (modelFile_.empty()) return true;
  LoadModelFile(modelBase_);
  GeometryChanged();
  return modelError_.empty();
}

void TOGLMesh::LoadModelFile(const std::string& baseDirectory) {
  loaded_.reset();
  modelError_.clear();
  modelBase_ = baseDirectory;
  modelFiles_.clear();
  if (modelFile_.empty()) {
    modelPath_.clear();
    return;
  }
  std::filesystem::path path(modelFile_);
  if (path.is_relative() && !baseDirectory.empty()) path = std::filesystem::path(baseDirectory) / path;
  modelPath_ = path.string();
  try {
    loaded_ = std::make_shared<const TModel>(LoadModel(modelPath_, &modelFiles_));
  } catch (const Exception& e) {
    modelError_ = e.Message();
  } catch (const std::bad_alloc&) {
    modelError_ = modelPath_ + ": not enough memory to load it";
  }
}

const TModel& TOGLMesh::Model() const {
  if (!modelFile_.empty()) return loaded_ ? *loaded_ : kEmptyModel;
  if (shapeStale_) {
    model_ = shape_ == msNone ? nullptr : std::make_shared<const TModel>(GenerateShape(shape_, size_, segments_));
    shapeStale_ = false;
  }
  return model_ ? *model_ : kEmptyModel;
}

std::shared_ptr<const TModel> TOGLMesh::SharedModel() const {
  Model();
  return modelFile_.empty() ? model_ : loaded_;
}

TWorldMatrix TOGLMesh::LocalMatrix() const {
  TWorldMatrix m = TranslationMatrix(position_.X(), position_.Y(), position_.Z());
  m = MultiplyMatrix(m, TurnMatrix(rotation_.Z(), 0, 0, 1));
  m = MultiplyMatrix(m, TurnMatrix(rotation_.X(), 1, 0, 0));
  m = MultiplyMatrix(m, TurnMatrix(rotation_.Y(), 0, 1, 0));
  return MultiplyMatrix(m, ScaleMatrix(scale_.X(), scale_.Y(), scale_.Z()));
}

TWorldMatrix TOGLMesh::WorldMatrix() const {
  TWorldMatrix m = LocalMatrix();
  for (auto* p = dynamic_cast<TOGLMesh*>(GetParentComponent()); p; p = dynamic_cast<TOGLMesh*>(p->GetParentComponent()))
    m = MultiplyMatrix(p->LocalMatrix(), m);
  return m;
}

const TModelPicker& TOGLMesh::Picker() const {
  const TModel& model = Model();
  if (!picker_ || pickerVersion_ != geometryVersion_) {
    picker_ = std::make_shared<const TModelPicker>(model);
    pickerVersion_ = geometryVersion_;
  }
  return *picker_;
}

bool TOGLMesh::LocalBoundingSphere(TWorldVector& center, double& radius) const {
  const TModelSphere& sphere = Picker().BoundingSphere();
  if (sphere.Empty()) return false;
  center = {sphere.center[0], sphere.center[1], sphere.center[2]};
  radius = sphere.radius;
  return true;
}

void TOGLMesh::GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) {
  (void)root;
  for (TOGLWorldItem* item : items_.Items()) proc(item);
}
