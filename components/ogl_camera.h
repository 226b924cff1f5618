// TOGLCamera: a non-visual component holding the eye position, the scene's
// turn, the clipping distances and the field of view. A view reads it at
// every frame; every accepted change is announced through the component's
// change handler, which the view that uses the camera wires to itself.
#pragma once

#include <memory>

#include "components/ogl_settings.h"

class TOGLCamera : public TOGLComponent {
  FW_CLASS(TOGLCamera, TOGLComponent)
  static TPublished<TOGLCamera> Published();
 public:
  explicit TOGLCamera(TComponent* owner);
  ~TOGLCamera() override;

  TOGLPosition* Position() const { return position_.get(); }
  TOGLRotation* Rotation() const { return rotation_.get(); }
  Single ViewNear() const { return viewNear_; }
  Single ViewFar() const { return viewFar_; }
  Single ViewAngle() const { return viewAngle_; }

  void SetPosition(TOGLPosition* value) { position_->Assign(value); }
  void SetRotation(TOGLRotation* value) { rotation_->Assign(value); }
  // Taken only when greater than 0.
  void SetViewNear(Single value);
  // Any value is taken, 0 and values below ViewNear included.
  void SetViewFar(Single value);
  // Taken only from 0 to 180 degrees, both included.
  void SetViewAngle(Single value);

  void Assign(TPersistent* source) override;
  void DefineProperties(TFiler& filer) override;

 private:
  std::unique_ptr<TOGLPosition> position_;
  std::unique_ptr<TOGLRotation> rotation_;
  Single viewNear_ = 0.1f;
  Single viewFar_ = 10.0f;
  Single viewAngle_ = 45.0f;
};
