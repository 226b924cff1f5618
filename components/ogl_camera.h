// TOGLCamera: a non-visual component holding the eye position, the scene's
// turn, the clipping distances and the field of view. A view reads it at
// every frame; every accepted change is announced through the component's
// change handler, which the view that uses the camera wires to itself.
#pragma once


#include "components/ogl_settings.h"

// The camera a TOGLView looks through (see the file's description).
class TOGLCamera : public TOGLComponent {
  FW_CLASS(TOGLCamera, TOGLComponent)
  static TPublished<TOGLCamera> Published();
 public:
  // A camera at (0, 0.2, 2), unturned, near 0.1, far 10, angle 45, owned by owner.
  explicit TOGLCamera(TComponent* owner);
  ~TOGLCamera() override;

  // The eye position; its changes are the camera's.
  TOGLPosition* Position() const { return &position_; }
  // The scene's turn about X, Y and Z, in degrees.
  TOGLRotation* Rotation() const { return &rotation_; }
  // Distance of the near clipping plane.
  Single ViewNear() const { return viewNear_; }
  // Distance of the far clipping plane.
  Single ViewFar() const { return viewFar_; }
  // Vertical field of view in degrees.
  Single ViewAngle() const { return viewAngle_; }

  // Copies value's coordinates into Position.
  void SetPosition(TOGLPosition* value) { position_.Assign(value); }
  // Copies value's angles into Rotation.
  void SetRotation(TOGLRotation* value) { rotation_.Assign(value); }
  // Taken only when greater than 0.
  void SetViewNear(Single value);
  // Any value is taken, 0 and values below ViewNear included.
  void SetViewFar(Single value);
  // Taken only from 0 to 180 degrees, both included.
  void SetViewAngle(Single value);

  // Copies another camera's settings and announces the change; a source of
  // another class changes nothing.
  void Assign(TPersistent* source) override;
  // Stores ViewNear, ViewFar and ViewAngle as custom float entries.
  void DefineProperties(TFiler& filer) override;

 private:
  // Inline, as the view's settings are: a big form frees fewer blocks.
  mutable TOGLPosition position_;
  mutable TOGLRotation rotation_;
  Single viewNear_ = 0.1f;
  Single viewFar_ = 10.0f;
  Single viewAngle_ = 45.0f;
};
