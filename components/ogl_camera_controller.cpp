// TOGLCameraController: its property table, its links to a view and a
// camera, the orbit, pan and zoom arithmetic, and the input it listens to.
#include "components/ogl_camera_controller.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>

#include "framework/core/exceptions.h"
#include "framework/core/props.h"

namespace {

// Moves are worked out in double and rounded to Single only when Put stores them.
struct Vec {
  double x = 0, y = 0, z = 0;
  Vec operator+(Vec o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vec operator-(Vec o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vec operator*(double k) const { return {x * k, y * k, z * k}; }
  double Length() const { return std::sqrt(x * x + y * y + z * z); }
};

Vec Get(const TOGLVector* v) { return {v->X(), v->Y(), v->Z()}; }
void Put(TOGLVector* v, Vec p) {
  v->SetX(Single(p.x));
  v->SetY(Single(p.y));
  v->SetZ(Single(p.z));
}

constexpr double kRadians = 3.14159265358979323846 / 180.0;
// How far (as a unit vector) a camera's forward axis may be from the
// direction to the target for the camera to count as aimed at it.
constexpr double kAimTolerance = 1e-4;

// The view's turn is applied as Rz * Rx * Ry (degrees, about the eye); this
// takes a vector from eye space back to the scene: Ry(-y) Rx(-x) Rz(-z) v.
Vec EyeToScene(Vec v, const TOGLRotation* r) {
  // Undoing Rz * Rx * Ry takes the turns in reverse, Z first, each with its sign flipped. With X =
  // 15 and the other angles 0, the eye-space vector (0, 0, 60) becomes about (0, 15.5, 58): a
  // positive tilt lifts the eye above the target.
  double a = -r->Z() * kRadians;
  v = {std::cos(a) * v.x - std::sin(a) * v.y, std::sin(a) * v.x + std::cos(a) * v.y, v.z};
  a = -r->X() * kRadians;
  v = {v.x, std::cos(a) * v.y - std::sin(a) * v.z, std::sin(a) * v.y + std::cos(a) * v.z};
  a = -r->Y() * kRadians;
  return {std::cos(a) * v.x + std::sin(a) * v.z, v.y, -std::sin(a) * v.x + std::cos(a) * v.z};
}

// The turn about the vertical axis, folded into (-180, 180].
Single FoldDegrees(double d) {
  // fmod keeps the sign and leaves a value strictly between -360 and 360, so one correction is
  // enough: 190 becomes -170, and -180 becomes 180.
  d = std::fmod(d, 360.0);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return Single(d);
}

}  // namespace

TPublished<TOGLCameraController> TOGLCameraController::Published() {
  using C = TOGLCameraController;
  // Values out of range are refused with an error (SetSpeed).
  constexpr double kInf = std::numeric_limits<double>::infinity();
  constexpr TValueRange kFinite{.low = 0, .high = kInf, .highIncluded = false, .refused = true};
  static const TPropInfo props[] = {
      props::Component<C, &C::View, &C::SetView>("View"),
      props::Component<C, &C::Camera, &C::SetCamera>("Camera"),
      props::Object<C, &C::Target>("Target"),
      props::Float<C, &C::RotateSpeed, &C::SetRotateSpeed>("RotateSpeed", kFinite),
      props::Float<C, &C::PanSpeed, &C::SetPanSpeed>("PanSpeed", kFinite),
      props::Float<C, &C::ZoomSpeed, &C::SetZoomSpeed>(
          "ZoomSpeed", TValueRange{.low = 0, .high = 1, .highIncluded = false, .refused = true}),
      props::Float<C, &C::MinDistance, &C::SetMinDistance>(
          "MinDistance",
          TValueRange{.low = 0, .high = kInf, .lowIncluded = false, .highIncluded = false, .refused = true}),
      props::Float<C, &C::MaxDistance, &C::SetMaxDistance>("MaxDistance", kFinite),
      props::Bool<C, &C::InvertY, &C::SetInvertY>("InvertY", false),
      props::Bool<C, &C::Enabled, &C::SetEnabled>("Enabled", true),
  };
  return {{props}};
}

TOGLCameraController::TOGLCameraController(TComponent* owner)
    : TComponent(owner) {}

TOGLCameraController::~TOGLCameraController() {
  // Clearing the links through the setters takes this object off the view's listener list and
  // drops both free notifications, so neither component is left pointing at a destroyed
  // controller.
  Destroying();
  SetView(nullptr);
  SetCamera(nullptr);
}

// ---- Links ----------------------------------------------------------------------

void TOGLCameraController::SetView(TOGLView* view) {
  // Returning early for the same view keeps a running drag and avoids registering the listener
  // twice.
  if (view == view_) return;
  if (view_) {
    view_->RemoveInputListener(this);
    RemoveFreeNotification(view_);
  }
  view_ = view;
  // The last mouse position was in the old view's coordinates, so a drag cannot carry over to
  // another view.
  drag_ = Drag::none;
  if (view_) {
    FreeNotification(view_);
    view_->AddInputListener(this);
  }
}

void TOGLCameraController::SetCamera(TOGLCamera* camera) {
  if (camera == camera_) return;
  if (camera_) RemoveFreeNotification(camera_);
  camera_ = camera;
  // The stored home describes the previous camera, so it must not be applied to the new one.
  home_.stored = false;
  if (camera_) {
    FreeNotification(camera_);
    // A camera read with the form is remembered once the whole form is read.
    if (!ComponentState().Contains(csLoading)) StoreHome();
  }
}

void TOGLCameraController::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation != opRemove) return;
  // The view is only a TComponent by now: its listener list is gone with it.
  if (component == view_) {
    // Cleared directly, because SetView(nullptr) would call RemoveInputListener on the view.
    view_ = nullptr;
    drag_ = Drag::none;
  }
  if (component == camera_) {
    camera_ = nullptr;
    home_.stored = false;
  }
}

void TOGLCameraController::Loaded() {
  TComponent::Loaded();
  if (camera_) StoreHome();
}

// ---- Settings -------------------------------------------------------------------

void TOGLCameraController::SetSpeed(Single& field, Single value, const char* name, Single limit) {
  // NaN and infinities fail isfinite. With an infinite limit every finite value of 0 or more
  // passes; with a limit of 1, 0.95 passes and 1 does not. The field is written only after the
  // check, so a refused value leaves it as it was.
  if (!(std::isfinite(value) && value >= 0 && value < limit)) {
    std::ostringstream text;
    text << (Name().empty() ? ClassName() : Name()) << "." << name << ": " << value << " is out of range";
    if (limit == std::numeric_limits<Single>::infinity()) text << " (a finite value of 0 or more)";
    else text << " (from 0 up to, not including, " << limit << ")";
    throw EInvalidOperation(text.str());
  }
  field = value;
}

void TOGLCameraController::SetRotateSpeed(Single value) {
  SetSpeed(rotateSpeed_, value, "RotateSpeed", std::numeric_limits<Single>::infinity());
}
void TOGLCameraController::SetPanSpeed(Single value) {
  SetSpeed(panSpeed_, value, "PanSpeed", std::numeric_limits<Single>::infinity());
}
// A share of 1 or more would take the whole distance away in one notch.
void TOGLCameraController::SetZoomSpeed(Single value) { SetSpeed(zoomSpeed_, value, "ZoomSpeed", 1.0f); }

void TOGLCameraController::SetMinDistance(Single value) {
  // SetSpeed accepts 0, which a minimum distance must not be, so the old value is kept and put
  // back before throwing.
  Single old = minDistance_;
  SetSpeed(minDistance_, value, "MinDistance", std::numeric_limits<Single>::infinity());
  if (minDistance_ == 0) {
    minDistance_ = old;
    throw EInvalidOperation((Name().empty() ? std::string(ClassName()) : Name()) +
                            ".MinDistance: 0 is out of range (a finite value greater than 0)");
  }
}
void TOGLCameraController::SetMaxDistance(Single value) {
  // A maximum below the minimum is accepted here, so the two can be set in either order;
  // ClampDistance settles the conflict.
  SetSpeed(maxDistance_, value, "MaxDistance", std::numeric_limits<Single>::infinity());
}

void TOGLCameraController::SetEnabled(bool value) {
  enabled_ = value;
  // Ending the drag here means that enabling again does not resume it from an old mouse position.
  if (!value) drag_ = Drag::none;
}

Single TOGLCameraController::ClampDistance(Single d) const {
  // The minimum wins when the two limits cross: with 1 and 10, a distance of 20 gives 10, but with
  // 5 and 2 every distance gives 5.
  return std::max(minDistance_, std::min(d, std::max(minDistance_, maxDistance_)));
}

// ---- Moves ------------------------------------------------------------------------

void TOGLCameraController::Orbit(Single dx, Single dy) {
  if (!camera_) return;
  TOGLRotation* r = camera_->Rotation();
  Vec target = Get(&target_);
  Vec offset = Get(camera_->Position()) - target;
  double length = offset.Length();
  // A camera not aimed at the target first turns to face it where it stands,
  // so that the orbit goes on from there instead of jumping to where its
  // turn would put it. A few millionths off (a position stored in a form
  // with four decimals) count as aimed: the turn stays exactly as it was.
  if (length > 0 && (offset * (1 / length) - EyeToScene({0, 0, 1}, r)).Length() > kAimTolerance)
    camera_->LookAt(target_.X(), target_.Y(), target_.Z());
  Single distance = ClampDistance(Single(length));
  Single tilt = r->X() + (invertY_ ? -dy : dy) * rotateSpeed_;
  tilt = std::max(-kMaxTilt, std::min(kMaxTilt, tilt));
  r->SetX(tilt);
  r->SetY(FoldDegrees(double(r->Y()) + double(dx) * rotateSpeed_));
  Put(camera_->Position(), target + EyeToScene({0, 0, double(distance)}, r));
}

void TOGLCameraController::Pan(Single dx, Single dy) {
  if (!camera_) return;
  const TOGLRotation* r = camera_->Rotation();
  Vec position = Get(camera_->Position());
  Vec target = Get(&target_);
  // The step grows with the distance: at a PanSpeed of 0.001 and a distance of 60, a 10 pixel drag
  // moves 0.6 units. The minimum distance acts as a floor, so panning still works with the camera
  // at the target.
  double step = double(panSpeed_) * std::max((position - target).Length(), double(minDistance_));
  // Dragging right moves the scene right: the camera goes left, and up for a drag down.
  Vec move = EyeToScene({-double(dx) * step, double(dy) * step, 0}, r);
  // Target and camera shift by the same vector, which keeps their distance and the viewing angles
  // for the next orbit.
  Put(&target_, target + move);
  Put(camera_->Position(), position + move);
}

void TOGLCameraController::Zoom(Single notches) {
  if (!camera_) return;
  Vec position = Get(camera_->Position());
  Vec target = Get(&target_);
  Vec offset = position - target;
  double distance = offset.Length();
  // Along the line of sight; a camera at the target backs off along its own axis.
  Vec direction = distance > 0 ? offset * (1 / distance) : EyeToScene({0, 0, 1}, camera_->Rotation());
  // Each notch takes the same share of the remaining distance: at a ZoomSpeed of 0.1, 60 becomes
  // 54 after one notch and 48.6 after two, while -1 gives about 66.7. A distance of 0 ends up at
  // the minimum.
  Single wanted = ClampDistance(Single(distance * std::pow(1.0 - double(zoomSpeed_), double(notches))));
  Put(camera_->Position(), target + direction * double(wanted));
}

void TOGLCameraController::StoreHome() {
  if (!camera_) return;
  auto copy = [](const TOGLVector* v, Single* out) {
    out[0] = v->X();
    out[1] = v->Y();
    out[2] = v->Z();
  };
  // The numbers are copied out, so later moves of the camera or target do not alter the home.
  copy(camera_->Position(), home_.position);
  copy(camera_->Rotation(), home_.rotation);
  copy(&target_, home_.target);
  home_.stored = true;
}

void TOGLCameraController::Home() {
  if (!camera_ || !home_.stored) return;
  auto restore = [](TOGLVector* v, const Single* in) {
    v->SetX(in[0]);
    v->SetY(in[1]);
    v->SetZ(in[2]);
  };
  // The target goes back too, since later orbits and zooms measure from it. Stored values are
  // restored as they were, without clamping to the current distance limits.
  restore(&target_, home_.target);
  restore(camera_->Rotation(), home_.rotation);
  restore(camera_->Position(), home_.position);
}

// ---- Input ------------------------------------------------------------------------

bool TOGLCameraController::TargetAt(int x, int y) {
  if (!camera_ || !view_) return false;
  TPickResult hit = view_->PickAt(x, y);
  if (!hit) return false;
  Put(&target_, {hit.point.x, hit.point.y, hit.point.z});
  camera_->LookAt(target_.X(), target_.Y(), target_.Z());
  return true;
}

void TOGLCameraController::ListenMouseDown(TControl*, TMouseButton button, TShiftState, int x, int y) {
  if (!enabled_ || !camera_ || drag_ != Drag::none) return;
  if (button == mbLeft) {
    int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now().time_since_epoch()).count();
    bool second = pressTime_ >= 0 && now - pressTime_ <= kDoubleClickMs &&
                  std::abs(x - pressX_) <= kDoubleClickPixels && std::abs(y - pressY_) <= kDoubleClickPixels;
    pressTime_ = second ? -1 : now;
    pressX_ = x;
    pressY_ = y;
    if (second && TargetAt(x, y)) return;
  }
  drag_ = button == mbLeft ? Drag::orbit : Drag::pan;
  dragButton_ = button;
  lastX_ = x;
  lastY_ = y;
}

void TOGLCameraController::ListenMouseMove(TControl*, TShiftState, int x, int y) {
  if (drag_ == Drag::none) return;
  int dx = x - lastX_, dy = y - lastY_;
  // Updated before the check below, so that movement made while there is no camera is not applied
  // as one jump when a camera is set again.
  lastX_ = x;
  lastY_ = y;
  if (!enabled_ || !camera_) return;
  if (drag_ == Drag::orbit) Orbit(Single(dx), Single(dy));
  else Pan(Single(dx), Single(dy));
}

void TOGLCameraController::ListenMouseUp(TControl*, TMouseButton button, TShiftState, int, int) {
  // Only the button that began the drag ends it.
  if (drag_ != Drag::none && button == dragButton_) drag_ = Drag::none;
}

bool TOGLCameraController::ListenMouseWheel(TControl*, TShiftState, int delta, TPoint, bool horizontal) {
  if (!enabled_ || !camera_ || horizontal) return false;
  // A standard wheel notch reports 120. Finer wheels send less, and Zoom takes fractions: 60 is
  // half a notch. A positive delta moves closer.
  Zoom(Single(delta) / 120.0f);
  return true;
}

void TOGLCameraController::ListenKeyDown(TControl*, TKey& key, TShiftState) {
  if (!enabled_ || !camera_) return;
  // Keys go through Orbit as a drag of this many pixels, so RotateSpeed, InvertY and the tilt
  // limit apply to them as well.
  constexpr Single step = kKeyStepPixels;
  switch (key) {
    case vkLeft: Orbit(-step, 0); break;
    case vkRight: Orbit(step, 0); break;
    case vkUp: Orbit(0, -step); break;
    case vkDown: Orbit(0, step); break;
    case vkAdd:
    case vkOemPlus: Zoom(1); break;
    case vkSubtract:
    case vkOemMinus: Zoom(-1); break;
    case vkHome: Home(); break;
    default: break;
  }
}
