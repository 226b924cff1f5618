#include "components/ogl_settings.h"

#include <algorithm>

#include "framework/core/field_props.h"

namespace {
const char* const kFogModeNames[] = {"fmLinear", "fmExp", "fmExp2"};
const char* const kQualityNames[] = {"quFastest", "quNicest", "quDontCare"};
const char* const kPolygonModeNames[] = {"pmPoint", "pmLine", "pmFill"};
const char* const kCullFaceNames[] = {"cfNone", "cfFront", "cfBack"};
const char* const kShadeModelNames[] = {"smFlat", "smSmooth"};
}  // namespace

const TEnumInfo kFogModeInfo{"TFogMode", kFogModeNames};
// Shared by the fog's Quality and the view's PerspectiveCorrection, so a change to these names
// reaches both properties.
const TEnumInfo kQualityInfo{"TQuality", kQualityNames};
const TEnumInfo kPolygonModeInfo{"TPolygonMode", kPolygonModeNames};
const TEnumInfo kCullFaceInfo{"TCullFace", kCullFaceNames};
const TEnumInfo kShadeModelInfo{"TShadeModel", kShadeModelNames};

// Red sits in the lowest byte, then green, then blue; the top byte is ignored. 0xFF8000 gives red
// 0, green 128/255 (about 0.502) and blue 1, and 0x333333 gives 51/255 = 0.2 for each. The product
// is formed in long double and rounded once, to Single.
void ColorToGL(TColor color, TGLColorArray out) {
  // long double is the 80-bit extended format on x86-64.
  static const long double kInv255 = 1.0L / 255.0L;
  uint32_t c = uint32_t(color);
  out[0] = Single((c & 0xFF) * kInv255);
  out[1] = Single(((c >> 8) & 0xFF) * kInv255);
  out[2] = Single(((c >> 16) & 0xFF) * kInv255);
  out[3] = 1.0f;
}

// Registers field under name for reading and writing. Both lambdas hold a reference, so field must
// outlive the filer's use of them. Reading bypasses Store: there is no comparison and no Changed
// call. The final true is passed whatever the value, zero included.
void DefineFloat(TFiler& filer, const char* name, Single& field) {
  filer.DefineProperty(
      name, [&field](TReader& r) { field = Single(r.ReadFloat()); },
      [&field](TWriter& w) { w.WriteFloat(field); }, true);
}

// ---- TOGLProperty -----------------------------------------------------------

void TOGLProperty::Changed() { onChange_(this); }

// ---- TOGLVector -------------------------------------------------------------

struct TOGLVector::Fields {
  using V = TOGLVector;
  static auto List() {
    return std::tuple{
        fields::Float<&V::x_, &V::SetX, &V::XStored>("X"),
        fields::Float<&V::y_, &V::SetY, &V::YStored>("Y"),
        fields::Float<&V::z_, &V::SetZ, &V::ZStored>("Z"),
    };
  }
};

TPublished<TOGLVector> TOGLVector::Published() { return {{fields::Table<Fields>()}}; }

FW_SETTER(TOGLVector, SetX)
FW_SETTER(TOGLVector, SetY)
FW_SETTER(TOGLVector, SetZ)

void TOGLVector::Assign(TPersistent* source) {
  if (fields::AssignFrom<Fields>(*this, source)) Changed();
}

void TOGLVector::SetStoredDefault(Single x, Single y, Single z) {
  x_ = defaultX_ = x;
  y_ = defaultY_ = y;
  z_ = defaultZ_ = z;
  sparse_ = true;
}

// Without a stored default, a published coordinate is left out when 0 (the
// rule of every float entry), and the custom entries write it in any case.
bool TOGLVector::XStored() const { return sparse_ ? fields::Differs(x_, defaultX_) : x_ != 0; }
bool TOGLVector::YStored() const { return sparse_ ? fields::Differs(y_, defaultY_) : y_ != 0; }
bool TOGLVector::ZStored() const { return sparse_ ? fields::Differs(z_, defaultZ_) : z_ != 0; }

// The ancestor registers no entries, so the inherited call is left out.
// With a stored default the published entries are the only ones.
void TOGLVector::DefineProperties(TFiler& filer) {
  if (sparse_) return;
  fields::ForEachSingle<Fields>(*this, [&](const char* name, Single& field) { DefineFloat(filer, name, field); });
}

// ---- TOGLColor --------------------------------------------------------------

struct TOGLColor::Fields {
  using C = TOGLColor;
  static auto List() { return std::tuple{fields::Color<&C::color_, &C::SetColor>("Color", clBlack)}; }
};

TPublished<TOGLColor> TOGLColor::Published() { return {{fields::Table<Fields>()}}; }

// Runs before an owner can attach a handler through SetOnChange, so the default reaches no view.
TOGLColor::TOGLColor() { SetColor(clBlack); }

FW_SETTER(TOGLColor, SetColor)

void TOGLColor::Assign(TPersistent* source) {
  if (fields::AssignFrom<Fields>(*this, source)) Changed();
}

// ---- TOGLCoordinates --------------------------------------------------------

struct TOGLCoordinates::Fields {
  using C = TOGLCoordinates;
  static auto List() {
    return std::tuple{
        fields::Bool<&C::visible_, &C::SetVisible>("Visible"),
        fields::Float<&C::length_, &C::SetLength>("Length"),
        fields::Color<&C::colorX_, &C::SetColorX>("ColorX"),
        fields::Color<&C::colorY_, &C::SetColorY>("ColorY"),
        fields::Color<&C::colorZ_, &C::SetColorZ>("ColorZ"),
        fields::Bool<&C::labels_, &C::SetLabels>("Labels", false),
    };
  }
};

TPublished<TOGLCoordinates> TOGLCoordinates::Published() { return {{fields::Table<Fields>()}}; }

FW_SETTER(TOGLCoordinates, SetVisible)
FW_SETTER(TOGLCoordinates, SetLength)
FW_SETTER(TOGLCoordinates, SetColorX)
FW_SETTER(TOGLCoordinates, SetColorY)
FW_SETTER(TOGLCoordinates, SetColorZ)
FW_SETTER(TOGLCoordinates, SetLabels)

void TOGLCoordinates::Assign(TPersistent* source) {
  if (fields::AssignFrom<Fields>(*this, source)) Changed();
}

// Length, the axes' one Single.
void TOGLCoordinates::DefineProperties(TFiler& filer) {
  TOGLProperty::DefineProperties(filer);
  fields::ForEachSingle<Fields>(*this, [&](const char* name, Single& field) { DefineFloat(filer, name, field); });
}

// ---- TOGLFog ----------------------------------------------------------------

struct TOGLFog::Fields {
  using F = TOGLFog;
  static auto List() {
    return std::tuple{
        fields::Bool<&F::enabled_, &F::SetEnabled>("Enabled", false),
        fields::Enum<&F::mode_, &F::SetMode>("Mode", kFogModeInfo, fmExp),
        fields::Float<&F::density_, &F::SetDensity>("Density"),
        fields::Float<&F::startDepth_, &F::SetStartDepth>("StartDepth"),
        fields::Float<&F::endDepth_, &F::SetEndDepth>("EndDepth"),
        // An object of its own: Assign copies its value into the fog's.
        fields::Object<&F::color_>("Color"),
        fields::Enum<&F::quality_, &F::SetQuality>("Quality", kQualityInfo, quDontCare),
    };
  }
};

TPublished<TOGLFog> TOGLFog::Published() { return {{fields::Table<Fields>()}}; }

// Replaces the black that TOGLColor's own constructor has just set.
TOGLFog::TOGLFog() { color_.SetColor(clWhite); }

TOGLFog::~TOGLFog() = default;

FW_SETTER(TOGLFog, SetEnabled)
FW_SETTER(TOGLFog, SetMode)
FW_SETTER(TOGLFog, SetDensity)
FW_SETTER(TOGLFog, SetStartDepth)
FW_SETTER(TOGLFog, SetEndDepth)
FW_SETTER(TOGLFog, SetQuality)

void TOGLFog::SetColor(TOGLColor* value) {
  // A null value leaves the colour unchanged, yet the fog still announces below.
  color_.Assign(value);
  Changed();
}

void TOGLFog::Assign(TPersistent* source) {
  if (fields::AssignFrom<Fields>(*this, source)) Changed();
}

// Density, StartDepth and EndDepth, the fog's Singles, in their order.
void TOGLFog::DefineProperties(TFiler& filer) {
  TOGLProperty::DefineProperties(filer);
  fields::ForEachSingle<Fields>(*this, [&](const char* name, Single& field) { DefineFloat(filer, name, field); });
}

// ---- TOGLComponent ----------------------------------------------------------

void TOGLComponent::Changed() {
  // Kept in a local because the handler may replace onChange_ while it runs; the loop below must
  // skip the handler that was really called.
  TNotifyEvent handler = onChange_;
  handler(this);
  // A listener may remove itself, or another, while being told.
  TInlineVector<TNotifyEvent, 1> listeners;
  // Copied after the handler has run, so listeners it added are told in this round; those added
  // later, by another listener, wait for the next change.
  listeners_.ForEach([&](const TNotifyEvent& l) { listeners.push_back(l); });
  // With listeners A, B and C and C as the handler, C is told first and skipped here. If A removes
  // B when told, B is still in the copy but fails Contains and is not called.
  for (const TNotifyEvent& l : listeners)
    if (l != handler && listeners_.Contains(l)) l(this);
}

void TOGLComponent::AddChangeListener(TNotifyEvent listener) {
  // Empty events are dropped here, so the loop in Changed never meets one.
  if (listener) listeners_.Insert(listener);
}

void TOGLComponent::RemoveChangeListener(TNotifyEvent listener) { listeners_.Erase(listener); }

// Whichever part object changed, the component announces itself as the sender; the argument is not
// passed on.
void TOGLComponent::PropertyChanged(TObject*) { Changed(); }
