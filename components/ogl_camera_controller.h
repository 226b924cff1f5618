// TOGLCameraController: a non-visual component that steers a camera from a
// view's mouse and keys. A left-button drag orbits the camera about Target,
// a right- or middle-button drag pans camera and target together, the wheel
// zooms (away from the user: closer), the arrow keys orbit, + and - zoom and
// Home puts camera and target back as they were when the form was loaded
// (or when the camera was attached outside loading). A double-click on a
// mesh of the view's world makes the point hit the target: the camera stays
// where it is and turns to face it.
//
// A click on the view gives it the keyboard focus while the controller is
// enabled, TabStop or not (TWinControl::TakesFocusOnClick).
// It hooks in as an input listener of the view (TControl::AddInputListener):
// the view's own published handlers keep firing first, and a handler that
// stops an event (a key set to 0, a wheel notch marked handled) stops it for
// the controller too. It changes only the camera's published settings
// (Position, Rotation), so each change ends in the view's one coalesced
// repaint.
//
// The orbit keeps the camera aimed at Target: Rotation.Y is the turn about
// the vertical axis, Rotation.X the tilt (kept within +-89 degrees), and the
// camera sits at its distance from Target along the direction they give. A
// camera not aimed at Target is first turned to face it where it stands
// (TOGLCamera::LookAt), so the first orbit does not move it elsewhere.
// Needs: nothing but the camera to compute; a view only to receive input.
#pragma once


#include "components/ogl_camera.h"
#include "components/ogl_view.h"
#include "platform/export.h"

// Steers a camera from a view's mouse and keys (see the file's description).
class OGLVIEW_API TOGLCameraController : public TComponent, private TInputListener {
  FW_CLASS(TOGLCameraController, TComponent)
  static TPublished<TOGLCameraController> Published();
 public:
  // A controller with no view and no camera, target at the origin, owned by owner.
  explicit TOGLCameraController(TComponent* owner);
  ~TOGLCameraController() override;

  // The view whose input steers the camera; nullptr: none.
  TOGLView* View() const { return view_; }
  // Listens to view's input from now on (and no longer to the old view's);
  // a drag under way ends. Cleared when the view is freed.
  void SetView(TOGLView* view);
  // The camera steered; nullptr: none, and the moves do nothing.
  TOGLCamera* Camera() const { return camera_; }
  // Steers camera from now on; outside loading its settings become the
  // ones Home returns to. Cleared when the camera is freed.
  void SetCamera(TOGLCamera* camera);
  // The point the camera orbits about and looks at.
  TOGLPosition* Target() const { return &target_; }
  // Copies value's coordinates into Target.
  void SetTarget(TOGLPosition* value) { target_.Assign(value); }

  // Degrees per pixel of drag (an arrow key counts as kKeyStepPixels).
  Single RotateSpeed() const { return rotateSpeed_; }
  // Scene units per pixel of drag, per unit of distance to the target.
  Single PanSpeed() const { return panSpeed_; }
  // The share of the distance one wheel notch (or + / -) takes off or adds.
  Single ZoomSpeed() const { return zoomSpeed_; }
  // The closest a zoom brings the camera to Target.
  Single MinDistance() const { return minDistance_; }
  // The farthest a zoom takes the camera from Target.
  Single MaxDistance() const { return maxDistance_; }
  // Drag up tilts the other way.
  bool InvertY() const { return invertY_; }
  // False: input moves nothing (the moves called from code still do).
  bool Enabled() const { return enabled_; }

  // The setters refuse a value out of range (negative, NaN, infinite; a
  // speed above its limit; MinDistance 0) with EInvalidOperation naming the
  // property, and keep the old value. A MaxDistance below MinDistance is
  // taken; the distance then stays at MinDistance.
  void SetRotateSpeed(Single value);
  void SetPanSpeed(Single value);  // a finite value of 0 or more
  void SetZoomSpeed(Single value);  // from 0 up to, not including, 1
  void SetMinDistance(Single value);  // greater than 0
  void SetMaxDistance(Single value);  // a finite value of 0 or more
  void SetInvertY(bool value) { invertY_ = value; }  // any value is taken
  void SetEnabled(bool value);  // false also ends a drag under way

  // The moves the input makes, callable from code; each does nothing
  // without a camera. dx, dy in pixels (right and down positive).
  void Orbit(Single dx, Single dy);
  // Moves camera and target together across the view.
  void Pan(Single dx, Single dy);
  // notches > 0: closer.
  void Zoom(Single notches);
  // Puts camera and target back as StoreHome remembered them; nothing
  // when nothing was remembered.
  void Home();
  // Remembers the camera and target as they are now, for Home.
  void StoreHome();
  // What a double-click at (x, y) on the view does: when a mesh of its world
  // is under it, the point hit becomes Target and the camera turns to face
  // it from where it stands. True when a mesh was hit.
  bool TargetAt(int x, int y);

  // Two left-button presses this close in time (ms) and place (pixels) are a double-click.
  static constexpr int kDoubleClickMs = 500, kDoubleClickPixels = 4;

  // The drag, in pixels, one arrow key stands for.
  static constexpr int kKeyStepPixels = 10;
  // The largest tilt (Rotation.X) an orbit reaches, either way, in degrees.
  static constexpr Single kMaxTilt = 89.0f;

  // Once the form is read: remembers the camera as read, for Home.
  void Loaded() override;

 protected:
  // Forgets a view or camera being freed (and the drag or Home with it).
  void Notification(TComponent* component, TOperation operation) override;

 private:
  enum class Drag { none, orbit, pan };

  void ListenMouseDown(TControl*, TMouseButton button, TShiftState, int x, int y) override;
  void ListenMouseMove(TControl*, TShiftState, int x, int y) override;
  void ListenMouseUp(TControl*, TMouseButton button, TShiftState, int x, int y) override;
  bool ListenMouseWheel(TControl*, TShiftState, int delta, TPoint, bool horizontal) override;
  void ListenKeyDown(TControl*, TKey& key, TShiftState) override;
  // While enabled: a click gives the view the focus, for the keys.
  bool WantsKeys() const override { return enabled_; }

  void SetSpeed(Single& field, Single value, const char* name, Single limit);
  Single ClampDistance(Single d) const;

  TOGLView* view_ = nullptr;
  TOGLCamera* camera_ = nullptr;
  mutable TOGLPosition target_;  // inline, as the camera's settings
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
  // The last left-button press, for double-clicks; its time in ms, -1: none.
  int64_t pressTime_ = -1;
  int pressX_ = 0, pressY_ = 0;

  struct HomeState {
    bool stored = false;
    Single position[3] = {}, rotation[3] = {}, target[3] = {};
  } home_;
};
