// TOGLLight: one light of a world (components/world/ogl_world.h), as GL's
// fixed-function light takes it: a point, a directional or a spot light
// with its colours and attenuation. Placed on a world; every change is the
// world's. Defaults are GL's for a light other than light 0, but diffuse and
// specular white; none of them is written.
#pragma once

#include "components/world/ogl_world.h"
#include "platform/export.h"

// What kind of light: one at Position, one from Position's direction, or a
// spot at Position along Direction.
enum TLightKind : uint8_t { lkPoint, lkDirectional, lkSpot };
// TLightKind's names, for the published Kind.
extern OGLVIEW_API const TEnumInfo kLightKindInfo;

// A light of a world (see the file's description).
class OGLVIEW_API TOGLLight : public TOGLWorldItem {
  FW_CLASS(TOGLLight, TOGLWorldItem)
  static TPublished<TOGLLight> Published();
 public:
  // An enabled white point light at the origin, owned by owner.
  explicit TOGLLight(TComponent* owner);
  ~TOGLLight() override;

  TLightKind Kind() const { return kind_; }  // lkPoint by default
  // Where a point or spot light stands; for lkDirectional the direction the
  // light comes from (GL's position with w = 0).
  TOGLPosition* Position() const { return &position_; }
  // A spot light's axis (default 0, 0, -1).
  TOGLVector* Direction() const { return &direction_; }
  TOGLColorRGBA* Ambient() const { return &ambient_; }    // default 0, 0, 0, 1
  TOGLColorRGBA* Diffuse() const { return &diffuse_; }    // default 1, 1, 1, 1
  TOGLColorRGBA* Specular() const { return &specular_; }  // default 1, 1, 1, 1
  Single SpotCutoff() const { return spotCutoff_; }      // degrees, 0..90 or 180 (no spot); default 180
  Single SpotExponent() const { return spotExponent_; }  // 0..128, default 0
  Single ConstantAttenuation() const { return constant_; }    // >= 0, default 1
  Single LinearAttenuation() const { return linear_; }        // >= 0, default 0
  Single QuadraticAttenuation() const { return quadratic_; }  // >= 0, default 0
  bool Enabled() const { return enabled_; }  // true: it lights the world

  // Each setter announces a real change; a value out of the range above
  // raises ERangeError naming the light and the property, and the old one stays.
  void SetKind(TLightKind value);
  void SetPosition(TOGLPosition* value) { position_.Assign(value); }  // copies value's coordinates
  void SetDirection(TOGLVector* value) { direction_.Assign(value); }  // copies value's coordinates
  void SetAmbient(TOGLColorRGBA* value) { ambient_.Assign(value); }  // copies value's channels
  void SetDiffuse(TOGLColorRGBA* value) { diffuse_.Assign(value); }  // as SetAmbient
  void SetSpecular(TOGLColorRGBA* value) { specular_.Assign(value); }  // as SetAmbient
  void SetSpotCutoff(Single value);
  void SetSpotExponent(Single value);
  void SetConstantAttenuation(Single value);
  void SetLinearAttenuation(Single value);
  void SetQuadraticAttenuation(Single value);
  // Enabling a ninth light of a world raises EInvalidOperation naming it.
  void SetEnabled(bool value);

 private:
  void StoreFloat(Single& field, Single value, const char* property, bool valid);
  bool SpotCutoffStored() const { return spotCutoff_ != 180; }
  bool ConstantStored() const { return constant_ != 1; }

  TLightKind kind_ = lkPoint;
  mutable TOGLPosition position_;
  mutable TOGLVector direction_;
  mutable TOGLColorRGBA ambient_{0, 0, 0, 1};
  mutable TOGLColorRGBA diffuse_{1, 1, 1, 1};
  mutable TOGLColorRGBA specular_{1, 1, 1, 1};
  Single spotCutoff_ = 180;
  Single spotExponent_ = 0;
  Single constant_ = 1;
  Single linear_ = 0;
  Single quadratic_ = 0;
  bool enabled_ = true;
};
