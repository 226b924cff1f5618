// TOGLCameraController: a non-visual component that steers a camera from a
// view's mouse and keys. A left-button drag orbits the camera about Target,
// a right- or middle-button drag pans camera and target together, the wheel
// zooms (away from the user: closer), the arrow keys orbit, + and - zoom and
// Home puts camera and target back as they were when the form was loaded
// (or when the camera was attached outside loading).
//
// It hooks in as an input listener of the view (TControl::AddInputListener):
// the view's own published handlers keep firing first, and a handler that
// stops an event (a key set to 0, a wheel notch marked handled) stops it for
// the controller too. It changes only the camera's published settings
// (Position, Rotation), so each change ends in the view's one coalesced
// repaint.
//
// The orbit keeps the camera aimed at Target: Rotation.Y is the turn about
// the vertical axis, Rotation.X the tilt (kept within +-89 degrees), and the
// camera sits at its distance from Target along the direction they give.
// Needs: nothing but the camera to compute; a view only to receive input.
#pragma once

#include <memory>

#include "components/ogl_camera.h"
#include "components/ogl_view.h"

class TOGLCameraController : public TComponent, private TInputListener {
  FW_CLASS(TOGLCameraController, TComponent)
  static TPublished<TOGLCameraController> Published();
 public:
  explicit TOGLCameraController(TComponent* owner);
  ~TOGLCameraController() override;

  TOGLView* View() const { return view_; }
  void SetView(TOGLView* view);
  TOGLCamera* Camera() const { return camera_; }
  void SetCamera(TOGLCamera* camera);
  // The point the camera orbits about and looks at.
  TOGLPosition* Target() const { return target_.get(); }
  void SetTarget(TOGLPosition* value) { target_->Assign(value); }

  // Degrees per pixel of drag (an arrow key counts as kKeyStepPixels).
  Single RotateSpeed() const { return rotateSpeed_; }
  // Scene units per pixel of drag, per unit of distance to the target.
  Single PanSpeed() const { return panSpeed_; }
  // The share of the distance one wheel notch (or + / -) takes off or adds.
  Single ZoomSpeed() const { return zoomSpeed_; }
  Single MinDistance() const { return minDistance_; }
  Single MaxDistance() const { return maxDistance_; }
  // Drag up tilts the other way.
  bool InvertY() const { return invertY_; }
  bool Enabled() const { return enabled_; }

  // The setters refuse a value out of range (negative, NaN, infinite; a
  // speed above its limit; MinDistance 0) with EInvalidOperation naming the
  // property, and keep the old value. A MaxDistance below MinDistance is
  // taken; the distance then stays at MinDistance.
  void SetRotateSpeed(Single value);
  void SetPanSpeed(Single value);
  void SetZoomSpeed(Single value);
  void SetMinDistance(Single value);
  void SetMaxDistance(Single value);
  void SetInvertY(bool value) { invertY_ = value; }
  void SetEnabled(bool value);

  // The moves the input makes, callable from code; each does nothing
  // without a camera. dx, dy in pixels (right and down positive).
  void Orbit(Single dx, Single dy);
  void Pan(Single dx, Single dy);
  // notches > 0: closer.
  void Zoom(Single notches);
  void Home();
  // Remembers the camera and target as they are now, for Home.
  void StoreHome();

  static constexpr int kKeyStepPixels = 10;
  static constexpr Single kMaxTilt = 89.0f;

  void Loaded() override;

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  enum class Drag { none, orbit, pan };

  void ListenMouseDown(TControl*, TMouseButton button, TShiftState, int x, int y) override;
  void ListenMouseMove(TControl*, TShiftState, int x, int y) override;
  void ListenMouseUp(TControl*, TMouseButton button, TShiftState, int x, int y) override;
  bool ListenMouseWheel(TControl*, TShiftState, int delta, TPoint, bool horizontal) override;
  void ListenKeyDown(TControl*, TKey& key, TShiftState) override;

  void SetSpeed(Single& field, Single value, const char* name, Single limit);
  Single ClampDistance(Single d) const;

  TOGLView* view_ = nullptr;
  TOGLCamera* camera_ = nullptr;
  std::unique_ptr<TOGLPosition> target_;
  Single rotateSpeed_ = 0.5f;
  Single panSpeed_ = 0.002f;
  Single zoomSpeed_ = 0.1f;
  Single minDistance_ = 0.1f;
  Single maxDistance_ = 1000.0f;
  bool invertY_ = false;
  bool enabled_ = true;

  Drag drag_ = Drag::none;
  TMouseButton dragButton_ = mbLeft;
  int lastX_ = 0, lastY_ = 0;

  struct HomeState {
    bool stored = false;
    Single position[3] = {}, rotation[3] = {}, target[3] = {};
  } home_;
};
