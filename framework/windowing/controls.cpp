// TControl and TWinControl: properties, bounds, the parent link, listeners.
#include "framework/windowing/controls.h"

#include <algorithm>

#include "framework/core/props.h"
#include "framework/core/exceptions.h"
#include "framework/core/exception_report.h"

namespace {
const char* const kAlignNames[] = {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient"};
}  // namespace

const TEnumInfo kAlignInfo{"TAlign", kAlignNames};

TPublished<TControl> TControl::Published() {
  static const TPropInfo props[] = {
      props::Int<TControl, &TControl::Left, &TControl::SetLeft>("Left"),
      props::Int<TControl, &TControl::Top, &TControl::SetTop>("Top"),
      props::Int<TControl, &TControl::Width, &TControl::SetWidth>("Width"),
      props::Int<TControl, &TControl::Height, &TControl::SetHeight>("Height"),
  };
  return {{props}};
}

TControl::TControl(TComponent* owner) : TComponent(owner) {}

TComponent* TControl::GetParentComponent() const { return parent_; }

// A control read inside the record of a component that cannot hold it would
// be left without a parent and written back elsewhere: it is refused.
void TControl::SetParentComponent(TComponent* parent) {
  if (!parent) return;
  auto* p = dynamic_cast<TWinControl*>(parent);
  if (!p)
    throw EComponentError(std::string("A ") + ClassName() + " cannot be placed on " +
                          (parent->Name().empty() ? std::string("a ") : parent->Name() + ", a ") +
                          parent->ClassName());
  SetParent(p);
}

// The parent realigns the rest, whose OnResize may raise: reported, the
// control goes all the same.
TControl::~TControl() {
  if (alive_) *alive_ = false;
  if (parent_) RunReporting(this, [&] { parent_->RemoveControl(this); });
}

void TControl::SetParent(TWinControl* parent) {
  if (parent == parent_) return;
  if (parent == this) throw EInvalidOperation("A control cannot be its own parent");
  if (parent_) parent_->RemoveControl(this);
  if (parent) parent->InsertControl(this);
}

double TControl::ScaleFactor() const {
  for (const TControl* c = this; c; c = c->Parent())
    if (auto* w = dynamic_cast<const TWinControl*>(c); w && w->HandleAllocated())
      return platform::WindowScale(const_cast<TWinControl*>(w)->Handle());
  return 1;
}

void TControl::SetBounds(int left, int top, int width, int height) {
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  bool sized = width != width_ || height != height_;
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  BoundsChanged(sized);
  // An aligned control keeps the place its alignment gives it.
  if (align_ != alNone && parent_) parent_->AlignControls();
  if (sized && !ComponentState().Contains(csLoading) && !ComponentState().Contains(csDestroying)) Resize();
}

void TControl::BoundsChanged(bool) {}

void TControl::Resize() { onResize_(this); }

void TControl::SetAlign(TAlign value) {
  if (value == align_) return;
  align_ = value;
  if (parent_) parent_->AlignControls();
}

void TControl::SetVisible(bool value) {
  if (value == visible_) return;
  visible_ = value;
  if (align_ != alNone && parent_) parent_->AlignControls();
}

void TControl::SetColor(TColor value) {
  if (value == color_) return;
  color_ = value;
  Invalidate();
}

std::shared_ptr<const bool> TControl::AliveToken() const {
  if (!alive_) alive_ = std::make_shared<bool>(true);
  return alive_;
}

void TControl::AddInputListener(TInputListener* listener) {
  if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
    listeners_.push_back(listener);
}

void TControl::RemoveInputListener(TInputListener* listener) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

bool TControl::ListenersWantKeys() const {
  return std::any_of(listeners_.begin(), listeners_.end(), [](const TInputListener* l) { return l->WantsKeys(); });
}

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

void TWinControl::Notification(TComponent* component, TOperation operation) {
  TControl::Notification(component, operation);
}
