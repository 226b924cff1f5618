#include "components/ogl_camera.h"

#include <string>

#include "framework/core/exceptions.h"
#include "framework/core/props.h"

namespace {
const char* const kRotationMatrixNames[] = {"rmProjection", "rmModelView"};
}

const TEnumInfo kRotationMatrixInfo{"TRotationMatrix", kRotationMatrixNames};

TPublished<TOGLCamera> TOGLCamera::Published() {
  using C = TOGLCamera;
  static const TPropInfo props[] = {
      props::Object<C, &C::Position>("Position"),
      props::Object<C, &C::Rotation>("Rotation"),
      props::Float<C, &C::ViewNear, &C::SetViewNear>("ViewNear", TValueRange{0, 0, false, false, true}),
      props::Float<C, &C::ViewFar, &C::SetViewFar>("ViewFar", kAnyNumber),
      props::Float<C, &C::ViewAngle, &C::SetViewAngle>("ViewAngle", TValueRange{0, 180}),
      props::Enum<C, &C::RotationMatrix, &C::SetRotationMatrix>("RotationMatrix", kRotationMatrixInfo,
                                                                 rmProjection),
  };
  return {{props}};
}

TOGLCamera::TOGLCamera(TComponent* owner)
    : TOGLComponent(owner) {
  // Set before the handlers are wired: construction announces nothing.
  position_.SetX(0.0f);
  position_.SetY(0.2f);
  position_.SetZ(2.0f);
  position_.SetOnChange(TNotifyEvent::Bind<&TOGLCamera::PropertyChanged>(this));
  rotation_.SetOnChange(TNotifyEvent::Bind<&TOGLCamera::PropertyChanged>(this));
}

TOGLCamera::~TOGLCamera() = default;

void TOGLCamera::SetViewNear(Single value) {
  // Written as a negated comparison so that NaN is refused along with 0 and negatives.
  if (value == viewNear_ || !(value > 0)) return;
  viewNear_ = value;
  Changed();
}

void TOGLCamera::SetViewFar(Single value) {
  // Only NaN differs from itself, so this refuses NaN and lets infinity through.
  if (value == viewFar_ || value != value) return;
  viewFar_ = value;
  Changed();
}

void TOGLCamera::SetViewAngle(Single value) {
  if (value == viewAngle_ || !(value >= 0 && value <= 180)) return;
  viewAngle_ = value;
  Changed();
}

void TOGLCamera::SetRotationMatrix(TRotationMatrix value) {
  if (value != rmProjection && value != rmModelView)
    throw ERangeError((Name().empty() ? std::string(ClassName()) : Name()) + ".RotationMatrix: " +
                      std::to_string(int(value)) + " is not a TRotationMatrix");
  if (value == rotationMatrix_) return;
  rotationMatrix_ = value;
  Changed();
}

// The target keeps its own change handler: it never points at the source's
// view, which may be gone later.
void TOGLCamera::Assign(TPersistent* source) {
  auto* c = dynamic_cast<TOGLCamera*>(source);
  if (!c) return;
  position_.Assign(&c->position_);
  rotation_.Assign(&c->rotation_);
  viewNear_ = c->viewNear_;
  viewFar_ = c->viewFar_;
  viewAngle_ = c->viewAngle_;
  rotationMatrix_ = c->rotationMatrix_;
  Changed();
}

void TOGLCamera::DefineProperties(TFiler& filer) {
  TOGLComponent::DefineProperties(filer);
  DefineFloat(filer, "ViewNear", viewNear_);
  DefineFloat(filer, "ViewFar", viewFar_);
  DefineFloat(filer, "ViewAngle", viewAngle_);
}
