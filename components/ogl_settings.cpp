#include "components/ogl_settings.h"

#include <algorithm>

#include "framework/core/props.h"

namespace {
const char* const kFogModeNames[] = {"fmLinear", "fmExp", "fmExp2"};
const char* const kQualityNames[] = {"quFastest", "quNicest", "quDontCare"};
const char* const kPolygonModeNames[] = {"pmPoint", "pmLine", "pmFill"};
const char* const kCullFaceNames[] = {"cfNone", "cfFront", "cfBack"};
const char* const kShadeModelNames[] = {"smFlat", "smSmooth"};

// Singles differ only when ordered and unequal: a NaN on either side counts
// as equal, so a setter never stores a NaN.
bool Differs(Single a, Single b) { return a < b || a > b; }

// Stores value in field and announces when they differ.
template <class V, class Owner, class Changed>
void Store(Owner* owner, V& field, std::type_identity_t<V> value, Changed changed) {
  bool differs;
  if constexpr (std::is_same_v<V, Single>) differs = Differs(field, value);
  else differs = field != value;
  if (!differs) return;
  field = value;
  (owner->*changed)();
}

// Each of a settings class's values (member pointers, in the order of its
// published table) copied from source, without the setters.
template <auto... Values, class T>
void CopyValues(T* target, const T& source) {
  ((target->*Values = source.*Values), ...);
}

// Assign of a settings class T whose values are Values: a source of T's
// class (or a subclass) is copied and announced once, even when nothing
// differed; any other source, nil included, does nothing.
template <auto... Values, class T, class Changed>
void AssignValues(T* target, TPersistent* source, Changed changed) {
  auto* from = dynamic_cast<T*>(source);
  if (!from) return;
  CopyValues<Values...>(target, *from);
  (target->*changed)();
}
}  // namespace

const TEnumInfo kFogModeInfo{"TFogMode", kFogModeNames};
const TEnumInfo kQualityInfo{"TQuality", kQualityNames};
const TEnumInfo kPolygonModeInfo{"TPolygonMode", kPolygonModeNames};
const TEnumInfo kCullFaceInfo{"TCullFace", kCullFaceNames};
const TEnumInfo kShadeModelInfo{"TShadeModel", kShadeModelNames};

void ColorToGL(TColor color, TGLColorArray out) {
  // long double is the 80-bit extended format on x86-64.
  static const long double kInv255 = 1.0L / 255.0L;
  uint32_t c = uint32_t(color);
  out[0] = Single((c & 0xFF) * kInv255);
  out[1] = Single(((c >> 8) & 0xFF) * kInv255);
  out[2] = Single(((c >> 16) & 0xFF) * kInv255);
  out[3] = 1.0f;
}

void DefineFloat(TFiler& filer, const char* name, Single& field) {
  filer.DefineProperty(
      name, [&field](TReader& r) { field = Single(r.ReadFloat()); },
      [&field](TWriter& w) { w.WriteFloat(field); }, true);
}

// ---- TOGLProperty -----------------------------------------------------------

void TOGLProperty::Changed() { onChange_(this); }

// ---- TOGLVector -------------------------------------------------------------

TPublished<TOGLVector> TOGLVector::Published() {
  static const TPropInfo props[] = {
      props::Float<TOGLVector, &TOGLVector::X, &TOGLVector::SetX, &TOGLVector::XStored>("X"),
      props::Float<TOGLVector, &TOGLVector::Y, &TOGLVector::SetY, &TOGLVector::YStored>("Y"),
      props::Float<TOGLVector, &TOGLVector::Z, &TOGLVector::SetZ, &TOGLVector::ZStored>("Z"),
  };
  return {{props}};
}

void TOGLVector::SetX(Single value) { Store(this, x_, value, &TOGLVector::Changed); }
void TOGLVector::SetY(Single value) { Store(this, y_, value, &TOGLVector::Changed); }
void TOGLVector::SetZ(Single value) { Store(this, z_, value, &TOGLVector::Changed); }

void TOGLVector::Assign(TPersistent* source) {
  AssignValues<&TOGLVector::x_, &TOGLVector::y_, &TOGLVector::z_>(this, source, &TOGLVector::Changed);
}

void TOGLVector::SetStoredDefault(Single x, Single y, Single z) {
  x_ = defaultX_ = x;
  y_ = defaultY_ = y;
  z_ = defaultZ_ = z;
  sparse_ = true;
}

// Without a stored default, a published coordinate is left out when 0 (the
// rule of every float entry), and the custom entries write it in any case.
bool TOGLVector::XStored() const { return sparse_ ? Differs(x_, defaultX_) : x_ != 0; }
bool TOGLVector::YStored() const { return sparse_ ? Differs(y_, defaultY_) : y_ != 0; }
bool TOGLVector::ZStored() const { return sparse_ ? Differs(z_, defaultZ_) : z_ != 0; }

// The ancestor registers no entries, so the inherited call is left out.
// With a stored default the published entries are the only ones.
void TOGLVector::DefineProperties(TFiler& filer) {
  if (sparse_) return;
  DefineFloat(filer, "X", x_);
  DefineFloat(filer, "Y", y_);
  DefineFloat(filer, "Z", z_);
}

// ---- TOGLColor --------------------------------------------------------------

TPublished<TOGLColor> TOGLColor::Published() {
  static const TPropInfo props[] = {
      props::Color<TOGLColor, &TOGLColor::Color, &TOGLColor::SetColor>("Color", clBlack),
  };
  return {{props}};
}

TOGLColor::TOGLColor() { SetColor(clBlack); }

void TOGLColor::SetColor(TColor value) { Store(this, color_, value, &TOGLColor::Changed); }

void TOGLColor::Assign(TPersistent* source) {
  AssignValues<&TOGLColor::color_>(this, source, &TOGLColor::Changed);
}

// ---- TOGLCoordinates --------------------------------------------------------

TPublished<TOGLCoordinates> TOGLCoordinates::Published() {
  using C = TOGLCoordinates;
  static const TPropInfo props[] = {
      props::Bool<C, &C::Visible, &C::SetVisible>("Visible"),
      props::Float<C, &C::Length, &C::SetLength>("Length"),
      props::Color<C, &C::ColorX, &C::SetColorX>("ColorX"),
      props::Color<C, &C::ColorY, &C::SetColorY>("ColorY"),
      props::Color<C, &C::ColorZ, &C::SetColorZ>("ColorZ"),
      props::Bool<C, &C::Labels, &C::SetLabels>("Labels", false),
  };
  return {{props}};
}

void TOGLCoordinates::SetVisible(bool value) { Store(this, visible_, value, &TOGLCoordinates::Changed); }
void TOGLCoordinates::SetLength(Single value) { Store(this, length_, value, &TOGLCoordinates::Changed); }
void TOGLCoordinates::SetColorX(TColor value) { Store(this, colorX_, value, &TOGLCoordinates::Changed); }
void TOGLCoordinates::SetColorY(TColor value) { Store(this, colorY_, value, &TOGLCoordinates::Changed); }
void TOGLCoordinates::SetColorZ(TColor value) { Store(this, colorZ_, value, &TOGLCoordinates::Changed); }
void TOGLCoordinates::SetLabels(bool value) { Store(this, labels_, value, &TOGLCoordinates::Changed); }

void TOGLCoordinates::Assign(TPersistent* source) {
  using C = TOGLCoordinates;
  AssignValues<&C::visible_, &C::length_, &C::colorX_, &C::colorY_, &C::colorZ_, &C::labels_>(this, source,
                                                                                             &C::Changed);
}

void TOGLCoordinates::DefineProperties(TFiler& filer) {
  TOGLProperty::DefineProperties(filer);
  DefineFloat(filer, "Length", length_);
}

// ---- TOGLFog ----------------------------------------------------------------

TPublished<TOGLFog> TOGLFog::Published() {
  using F = TOGLFog;
  static const TPropInfo props[] = {
      props::Bool<F, &F::Enabled, &F::SetEnabled>("Enabled", false),
      props::Enum<F, &F::Mode, &F::SetMode>("Mode", kFogModeInfo, fmExp),
      props::Float<F, &F::Density, &F::SetDensity>("Density"),
      props::Float<F, &F::StartDepth, &F::SetStartDepth>("StartDepth"),
      props::Float<F, &F::EndDepth, &F::SetEndDepth>("EndDepth"),
      props::Object<F, &F::Color>("Color"),
      props::Enum<F, &F::Quality, &F::SetQuality>("Quality", kQualityInfo, quDontCare),
  };
  return {{props}};
}

TOGLFog::TOGLFog() { color_.SetColor(clWhite); }

TOGLFog::~TOGLFog() = default;

void TOGLFog::SetEnabled(bool value) { Store(this, enabled_, value, &TOGLFog::Changed); }
void TOGLFog::SetMode(TFogMode value) { Store(this, mode_, value, &TOGLFog::Changed); }
void TOGLFog::SetDensity(Single value) { Store(this, density_, value, &TOGLFog::Changed); }
void TOGLFog::SetStartDepth(Single value) { Store(this, startDepth_, value, &TOGLFog::Changed); }
void TOGLFog::SetEndDepth(Single value) { Store(this, endDepth_, value, &TOGLFog::Changed); }
void TOGLFog::SetQuality(TQuality value) { Store(this, quality_, value, &TOGLFog::Changed); }

void TOGLFog::SetColor(TOGLColor* value) {
  color_.Assign(value);
  Changed();
}

// The colour is an object of its own: its value is copied into the fog's.
void TOGLFog::Assign(TPersistent* source) {
  using F = TOGLFog;
  auto* f = dynamic_cast<F*>(source);
  if (!f) return;
  CopyValues<&F::enabled_, &F::mode_, &F::density_, &F::startDepth_, &F::endDepth_, &F::quality_>(this, *f);
  color_.Assign(&f->color_);
  Changed();
}

void TOGLFog::DefineProperties(TFiler& filer) {
  TOGLProperty::DefineProperties(filer);
  DefineFloat(filer, "Density", density_);
  DefineFloat(filer, "StartDepth", startDepth_);
  DefineFloat(filer, "EndDepth", endDepth_);
}

// ---- TOGLComponent ----------------------------------------------------------

void TOGLComponent::Changed() {
  TNotifyEvent handler = onChange_;
  handler(this);
  // A listener may remove itself, or another, while being told.
  TInlineVector<TNotifyEvent, 1> listeners;
  listeners_.ForEach([&](const TNotifyEvent& l) { listeners.push_back(l); });
  for (const TNotifyEvent& l : listeners)
    if (l != handler && listeners_.Contains(l)) l(this);
}

void TOGLComponent::AddChangeListener(TNotifyEvent listener) {
  if (listener) listeners_.Insert(listener);
}

void TOGLComponent::RemoveChangeListener(TNotifyEvent listener) { listeners_.Erase(listener); }

void TOGLComponent::PropertyChanged(TObject*) { Changed(); }
