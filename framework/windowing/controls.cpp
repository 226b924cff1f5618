#include "framework/windowing/controls.h"

#include <algorithm>
#include <map>

#include "framework/windowing/message_loop.h"
#include "framework/core/props.h"
#include "framework/core/exceptions.h"

namespace {
const char* const kAlignNames[] = {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient"};
std::map<platform::WindowId, TWinControl*>& WindowMap() {
  static std::map<platform::WindowId, TWinControl*> map;
  return map;
}
TWinControl* g_focused = nullptr;

TShiftState ShiftFrom(uint32_t s) {
  TShiftState out;
  if (s & platform::shiftShift) out.Include(ssShift);
  if (s & platform::shiftAlt) out.Include(ssAlt);
  if (s & platform::shiftCtrl) out.Include(ssCtrl);
  if (s & platform::shiftLeft) out.Include(ssLeft);
  if (s & platform::shiftRight) out.Include(ssRight);
  if (s & platform::shiftMiddle) out.Include(ssMiddle);
  return out;
}
}  // namespace

const TEnumInfo kAlignInfo{"TAlign", kAlignNames};

// ---- TControl ---------------------------------------------------------------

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

void TControl::SetParentComponent(TComponent* parent) {
  if (auto* p = dynamic_cast<TWinControl*>(parent)) SetParent(p);
}

TControl::~TControl() {
  *alive_ = false;
  if (parent_) parent_->RemoveControl(this);
}

void TControl::SetParent(TWinControl* parent) {
  if (parent == parent_) return;
  if (parent == this) throw EInvalidOperation("A control cannot be its own parent");
  if (parent_) parent_->RemoveControl(this);
  if (parent) parent->InsertControl(this);
}

void TControl::SetBounds(int left, int top, int width, int height) {
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  bool sized = width != width_ || height != height_;
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  BoundsChanged(sized);
  if (sized && !ComponentState().Contains(csLoading) && !ComponentState().Contains(csDestroying)) Resize();
}

void TControl::BoundsChanged(bool) {}

void TControl::Resize() { onResize_(this); }

void TControl::SetAlign(TAlign value) {
  if (value == align_) return;
  align_ = value;
  if (parent_) parent_->AlignControls();
}

void TControl::SetVisible(bool value) { visible_ = value; }

void TControl::SetColor(TColor value) {
  if (value == color_) return;
  color_ = value;
  Invalidate();
}

void TControl::Click() { onClick_(this); }

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft) pressed_ = true;
  onMouseDown_(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) { onMouseMove_(this, shift, x, y); }

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  bool click = button == mbLeft && pressed_ && x >= 0 && y >= 0 && x < width_ && y < height_;
  if (button == mbLeft) pressed_ = false;
  auto alive = AliveToken();
  onMouseUp_(this, button, shift, x, y);
  if (click && *alive) Click();
}

// ---- TWinControl ------------------------------------------------------------

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

void TWinControl::GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) {
  if (this == root) return TControl::GetChildren(proc, root);
  for (int i = 0; i < root->ComponentCount(); ++i) {
    TComponent* c = root->Components(i);
    if (c->GetParentComponent() == this) proc(c);
  }
}

TWinControl::~TWinControl() {
  Destroying();
  if (g_focused == this) g_focused = nullptr;
  while (!controls_.empty()) delete controls_.back();
  DestroyHandle();
  message_loop::UnmarkForPaint(this);
}

TWinControl* TWinControl::FromHandle(platform::WindowId handle) {
  auto it = WindowMap().find(handle);
  return it == WindowMap().end() ? nullptr : it->second;
}

bool TWinControl::CanHaveHandle() const {
  if (IsTopLevel()) return true;
  return Parent() && Parent()->CanHaveHandle();
}

platform::WindowId TWinControl::Handle() {
  if (!handle_) CreateHandle();
  return handle_;
}

void TWinControl::CreateHandle() {
  if (!IsTopLevel()) {
    if (!Parent())
      throw EInvalidOperation("Control '" + Name() + "' has no parent window");
    Parent()->HandleNeeded();
    if (handle_) return;  // the parent created its children, this one included
  }
  CreateWnd();
  // Children that exist already get their windows with the parent's.
  for (TControl* c : controls_)
    if (auto* w = dynamic_cast<TWinControl*>(c); w && !w->handle_) w->CreateHandle();
}

void TWinControl::CreateParams(TCreateParams& params) {
  params.Caption = Name();
  params.X = Left();
  params.Y = Top();
  params.Width = Width();
  params.Height = Height();
  params.Style = platform::wsClipChildren;
  if (!IsTopLevel()) {
    params.Style |= platform::wsChild;
    params.WndParent = Parent()->Handle();
  }
  if (Visible() && !IsTopLevel()) params.Style |= platform::wsVisible;
}

void TWinControl::CreateWnd() {
  TCreateParams params;
  CreateParams(params);
  platform::WindowParams wp;
  wp.parent = params.WndParent;
  wp.x = params.X;
  wp.y = params.Y;
  wp.width = params.Width;
  wp.height = params.Height;
  wp.caption = params.Caption;
  wp.style = params.Style;
  wp.classStyle = params.ClassStyle;
  wp.pixelFormat = params.PixelFormat;
  wp.background = params.Background;
  handle_ = platform::CreateWindow(wp);
  WindowMap()[handle_] = this;
  WMCreate();
  if (HasUpdateRegion()) message_loop::MarkForPaint(this);
}

void TWinControl::DestroyHandle() {
  if (!handle_) return;
  for (TControl* c : controls_)
    if (auto* w = dynamic_cast<TWinControl*>(c)) w->DestroyHandle();
  WMDestroy();
  platform::DestroyWindow(handle_);
  WindowMap().erase(handle_);
  handle_ = 0;
  update_ = {};
  message_loop::UnmarkForPaint(this);
}

void TWinControl::RecreateWnd() {
  if (!handle_) return;
  bool showing = Visible();
  DestroyHandle();
  CreateHandle();
  if (IsTopLevel() && showing) platform::ShowWindow(handle_, true);
  InvalidateRect(nullptr, false);
}

void TWinControl::InsertControl(TControl* control) {
  controls_.push_back(control);
  control->parent_ = this;
  if (auto* w = dynamic_cast<TWinControl*>(control)) {
    tabList_.push_back(w);
    if (handle_) w->CreateHandle();
  }
  AlignControls();
}

void TWinControl::RemoveControl(TControl* control) {
  auto it = std::find(controls_.begin(), controls_.end(), control);
  if (it == controls_.end()) return;
  if (auto* w = dynamic_cast<TWinControl*>(control)) {
    w->DestroyHandle();
    tabList_.erase(std::remove(tabList_.begin(), tabList_.end(), w), tabList_.end());
  }
  controls_.erase(std::find(controls_.begin(), controls_.end(), control));
  control->parent_ = nullptr;
  AlignControls();
}

int TWinControl::TabOrder() const {
  if (!Parent()) return -1;
  const auto& list = Parent()->tabList_;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : int(it - list.begin());
}

void TWinControl::SetTabOrder(int value) {
  if (!Parent()) return;
  auto& list = Parent()->tabList_;
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  list.erase(it);
  size_t pos = value < 0 ? list.size() : std::min(size_t(value), list.size());
  list.insert(list.begin() + long(pos), this);
}

void TWinControl::SetFocus() {
  if (g_focused == this) return;
  TWinControl* old = g_focused;
  g_focused = this;
  if (old) old->DoExit();
  DoEnter();
}

bool TWinControl::Focused() const { return g_focused == this; }
void TWinControl::DoEnter() { onEnter_(this); }
void TWinControl::DoExit() { onExit_(this); }

void TWinControl::InvalidateRect(const TRect* rect, bool) {
  TRect r = rect ? *rect : ClientRect();
  if (r.IsEmpty()) r = {0, 0, std::max(1, ClientWidth()), std::max(1, ClientHeight())};
  if (update_.IsEmpty()) update_ = r;
  else
    update_ = {std::min(update_.Left, r.Left), std::min(update_.Top, r.Top),
               std::max(update_.Right, r.Right), std::max(update_.Bottom, r.Bottom)};
  if (handle_) message_loop::MarkForPaint(this);
}

void TWinControl::PaintNow() {
  update_ = {};
  if (handle_) PaintWindow();
}

bool TWinControl::PaletteChanged(bool) { return false; }

void TWinControl::SetVisible(bool value) {
  if (value == Visible()) return;
  TControl::SetVisible(value);
  if (handle_) platform::ShowWindow(handle_, value);
}

void TWinControl::AlignControls() {
  TRect rest = ClientRect();
  auto place = [&](TAlign which) {
    for (TControl* c : controls_) {
      if (c->Align() != which || !c->Visible()) continue;
      switch (which) {
        case alTop:
          c->SetBounds(rest.Left, rest.Top, rest.Width(), c->Height());
          rest.Top += c->Height();
          break;
        case alBottom:
          c->SetBounds(rest.Left, rest.Bottom - c->Height(), rest.Width(), c->Height());
          rest.Bottom -= c->Height();
          break;
        case alLeft:
          c->SetBounds(rest.Left, rest.Top, c->Width(), rest.Height());
          rest.Left += c->Width();
          break;
        case alRight:
          c->SetBounds(rest.Right - c->Width(), rest.Top, c->Width(), rest.Height());
          rest.Right -= c->Width();
          break;
        case alClient:
          c->SetBounds(rest.Left, rest.Top, rest.Width(), rest.Height());
          break;
        case alNone:
          break;
      }
    }
  };
  for (TAlign a : {alTop, alBottom, alLeft, alRight, alClient}) place(a);
}

void TWinControl::BoundsChanged(bool sizeChanged) {
  if (handle_ && echoBounds_) platform::SetWindowBounds(handle_, Left(), Top(), Width(), Height());
  if (sizeChanged) {
    AlignControls();
    if (handle_) Invalidate();
  }
}

void TWinControl::UpdateBoundsFromWindow(int left, int top, int width, int height) {
  echoBounds_ = false;
  SetBounds(left, top, width, height);
  echoBounds_ = true;
}

void TWinControl::Notification(TComponent* component, TOperation operation) {
  TControl::Notification(component, operation);
}

void TWinControl::HandleEvent(const platform::Event& ev) {
  using platform::EventType;
  switch (ev.type) {
    case EventType::expose: {
      TRect r{ev.x, ev.y, ev.x + ev.width, ev.y + ev.height};
      InvalidateRect(&r, false);
      break;
    }
    case EventType::configure:
      UpdateBoundsFromWindow(ev.x, ev.y, ev.width, ev.height);
      break;
    case EventType::buttonDown: {
      // An OnEnter or OnExit handler may free this control.
      auto alive = AliveToken();
      if (TabStop()) SetFocus();
      if (*alive) MouseDown(TMouseButton(ev.button), ShiftFrom(ev.shift), ev.x, ev.y);
      break;
    }
    case EventType::buttonUp:
      MouseUp(TMouseButton(ev.button), ShiftFrom(ev.shift), ev.x, ev.y);
      break;
    case EventType::motion:
      MouseMove(ShiftFrom(ev.shift), ev.x, ev.y);
      break;
    case EventType::colormapChanged:
      PaletteChanged(ev.installed);
      break;
    case EventType::closeRequest:
    case EventType::focusIn:
    case EventType::focusOut:
      break;
  }
}
