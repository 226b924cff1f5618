#include "components/world/ogl_light.h"

#include "framework/core/exceptions.h"
#include "framework/core/props.h"

namespace {
const char* const kLightKindNames[] = {"lkPoint", "lkDirectional", "lkSpot"};
}  // namespace

const TEnumInfo kLightKindInfo{"TLightKind", kLightKindNames};

TPublished<TOGLLight> TOGLLight::Published() {
  using L = TOGLLight;
  // Values out of range are refused with an error.
  constexpr TValueRange kAttenuationRange{.low = 0, .high = 1e30f, .highIncluded = false, .refused = true};
  static const TPropInfo props[] = {
      props::Enum<L, &L::Kind, &L::SetKind>("Kind", kLightKindInfo, lkPoint),
      props::Object<L, &L::Position>("Position"),
      props::Object<L, &L::Direction>("Direction"),
      props::Object<L, &L::Ambient>("Ambient"),
      props::Object<L, &L::Diffuse>("Diffuse"),
      props::Object<L, &L::Specular>("Specular"),
      props::Float<L, &L::SpotCutoff, &L::SetSpotCutoff, &L::SpotCutoffStored>(
          "SpotCutoff", TValueRange{.low = 0, .high = 90, .refused = true, .alsoTaken = 180}),
      props::Float<L, &L::SpotExponent, &L::SetSpotExponent>(
          "SpotExponent", TValueRange{.low = 0, .high = 128, .refused = true}),
      props::Float<L, &L::ConstantAttenuation, &L::SetConstantAttenuation, &L::ConstantStored>(
          "ConstantAttenuation", kAttenuationRange),
      props::Float<L, &L::LinearAttenuation, &L::SetLinearAttenuation>("LinearAttenuation", kAttenuationRange),
      props::Float<L, &L::QuadraticAttenuation, &L::SetQuadraticAttenuation>("QuadraticAttenuation",
                                                                                     kAttenuationRange),
      props::Bool<L, &L::Enabled, &L::SetEnabled>("Enabled", true),
  };
  return {{props}};
}

TOGLLight::TOGLLight(TComponent* owner) : TOGLWorldItem(owner) {
  position_.SetStoredDefault(0, 0, 0);
  direction_.SetStoredDefault(0, 0, -1);
  TNotifyEvent changed = TNotifyEvent::Bind<&TOGLLight::SettingChanged>(this);
  position_.SetOnChange(changed);
  direction_.SetOnChange(changed);
  ambient_.SetOnChange(changed);
  diffuse_.SetOnChange(changed);
  specular_.SetOnChange(changed);
}

TOGLLight::~TOGLLight() = default;

void TOGLLight::SetKind(TLightKind value) {
  if (value > lkSpot)
    throw ERangeError(Name() + ".Kind: " + std::to_string(int(value)) + " is not a TLightKind");
  if (value == kind_) return;
  kind_ = value;
  ItemChanged();
}

void TOGLLight::StoreFloat(Single& field, Single value, const char* property, bool valid) {
  if (!valid) throw ERangeError(Name() + "." + property + ": " + std::to_string(value) + " is out of range");
  if (value == field) return;
  field = value;
  ItemChanged();
}

void TOGLLight::SetSpotCutoff(Single value) {
  StoreFloat(spotCutoff_, value, "SpotCutoff", (value >= 0 && value <= 90) || value == 180);
}
void TOGLLight::SetSpotExponent(Single value) {
  StoreFloat(spotExponent_, value, "SpotExponent", value >= 0 && value <= 128);
}
void TOGLLight::SetConstantAttenuation(Single value) {
  StoreFloat(constant_, value, "ConstantAttenuation", value >= 0 && value < 1e30f);
}
void TOGLLight::SetLinearAttenuation(Single value) {
  StoreFloat(linear_, value, "LinearAttenuation", value >= 0 && value < 1e30f);
}
void TOGLLight::SetQuadraticAttenuation(Single value) {
  StoreFloat(quadratic_, value, "QuadraticAttenuation", value >= 0 && value < 1e30f);
}

void TOGLLight::SetEnabled(bool value) {
  if (value == enabled_) return;
  if (value)
    if (auto* w = dynamic_cast<TOGLWorld*>(GetParentComponent())) w->CheckLightLimit(this);
  enabled_ = value;
  ItemChanged();
}
