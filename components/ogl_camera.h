// TOGLCamera: a non-visual component holding the eye position, the scene's
// turn, the clipping distances and the field of view. A view reads it at
// every frame; every accepted change is announced through the component's
// change handler, which the view that uses the camera wires to itself.
//
// It also gives the matrices the legacy scene pass loads (ProjectionMatrix,
// ViewMatrix), so that a shader can use the same camera, and aims itself at
// a point (LookAt). RotationMatrix says on which matrix the turn sits.
#pragma once

#include <array>
#include <cstdint>

#include "components/ogl_settings.h"
#include "platform/export.h"

// Where the scene pass puts the camera's turn: on the projection matrix,
// after the perspective (rmProjection, the default: eye-space fog and
// lighting do not see the turn), or on the model-view matrix, applied after
// the translation (rmModelView: fog, lights and highlights computed in true
// eye space). Clip coordinates are the same either way.
enum TRotationMatrix : uint8_t { rmProjection, rmModelView };
// TRotationMatrix's names, for the published RotationMatrix.
extern OGLVIEW_API const TEnumInfo kRotationMatrixInfo;

// A 4 x 4 matrix of GL's: 16 floats, column-major (element [column * 4 + row]).
using TOGLMatrix = std::array<float, 16>;

class TOGLWorld;
class TOGLMesh;

// The camera a TOGLView looks through (see the file's description).
class OGLVIEW_API TOGLCamera : public TOGLComponent {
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
  // Which matrix the scene pass puts the turn on (default rmProjection).
  TRotationMatrix RotationMatrix() const { return rotationMatrix_; }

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
  // rmProjection or rmModelView; another value raises ERangeError naming
  // the camera and the property, and the old value stays.
  void SetRotationMatrix(TRotationMatrix value);

  // The projection matrix the scene pass loads for a target of this aspect
  // (width / height): the perspective of ViewAngle, ViewNear and ViewFar,
  // times the turn with rmProjection. A perspective that cannot be formed
  // (ViewAngle 0, ViewNear equal to ViewFar, aspect 0) is left out, as GL's
  // utility library leaves it out: the identity then.
  TOGLMatrix ProjectionMatrix(float aspect) const;
  // The model-view matrix the scene pass leaves for OnPaint: the translation
  // by -Position, with rmModelView after it the turn (Rz * Rx * Ry * T).
  TOGLMatrix ViewMatrix() const;
  // Sets Rotation.X and Rotation.Y so that the camera faces the point
  // (x, y, z) from where it stands; Rotation.Z, the roll, stays. Straight
  // up or down keeps Rotation.Y; a point at the eye changes nothing.
  void LookAt(Single x, Single y, Single z);

  // Places the camera so that the world's bounding sphere (every visible
  // mesh) fills the view of that aspect (width / height) at the present
  // ViewAngle, looking along its present direction; ViewFar and ViewNear
  // widen to hold the sphere. False, changing nothing, for an empty world.
  bool Frame(const TOGLWorld& world, Single aspect = 1);
  // The same for one mesh and the meshes it holds.
  bool Frame(const TOGLMesh& mesh, Single aspect = 1);
  // The same for a sphere in world coordinates.
  bool FrameSphere(double x, double y, double z, double radius, Single aspect = 1);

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
  TRotationMatrix rotationMatrix_ = rmProjection;
};
