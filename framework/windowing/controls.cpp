#include "framework/windowing/controls.h"

#include <algorithm>
#include <map>

#include "framework/windowing/message_loop.h"
#include "framework/core/props.h"
#include "framework/core/exceptions.h"
#include "framework/core/exception_report.h"

namespace {
const char* const kAlignNames[] = {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient"};
std::map<platform::WindowId, TWinControl*>& WindowMap() {
  static std::map<platform::WindowId, TWinControl*> map;
  return map;
}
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

void TControl::Click() { onClick_(this); }

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft) pressed_ = true;
  auto alive = AliveToken();
  onMouseDown_(this, button, shift, x, y);
  if (*alive) ForEachListener([&](TInputListener* l) { l->ListenMouseDown(this, button, shift, x, y); });
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
  auto alive = AliveToken();
  onMouseMove_(this, shift, x, y);
  if (*alive) ForEachListener([&](TInputListener* l) { l->ListenMouseMove(this, shift, x, y); });
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  bool click = button == mbLeft && pressed_ && x >= 0 && y >= 0 && x < width_ && y < height_;
  if (button == mbLeft) pressed_ = false;
  auto alive = AliveToken();
  onMouseUp_(this, button, shift, x, y);
  if (*alive) ForEachListener([&](TInputListener* l) { l->ListenMouseUp(this, button, shift, x, y); });
  if (click && *alive) Click();
}

bool TControl::DoMouseWheel(TShiftState shift, int delta, TPoint pos, bool horizontal) {
  bool handled = false;
  auto alive = AliveToken();
  (horizontal ? onMouseWheelHorz_ : onMouseWheel_)(this, shift, delta, pos, handled);
  if (handled || !*alive) return handled;
  ForEachListener([&](TInputListener* l) {
    if (!handled) handled = l->ListenMouseWheel(this, shift, delta, pos, horizontal);
  });
  return handled;
}

void TControl::MouseEnter() { onMouseEnter_(this); }
void TControl::MouseLeave() { onMouseLeave_(this); }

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
  return std::any_of(listeners_.begin(), listeners_.end(), [](const TInputListener* l) { return l->ListenWantsKeys(); });
}

// ---- TWinControl ------------------------------------------------------------

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

// Controls come in the order they have on this control (the order alignment
// stacks them in), so that a written form reads back to the same layout. For
// the root, its other children keep their places in the order it owns them.
void TWinControl::GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) {
  if (this != root) {
    for (TControl* c : controls_)
      if (c->Owner() == root) proc(c);
    return;
  }
  size_t next = 0;
  TControl::GetChildren(
      [&](TComponent* c) {
        if (c->GetParentComponent() != this) return proc(c);
        while (controls_[next]->Owner() != root) ++next;
        proc(controls_[next++]);
      },
      root);
}

void TWinControl::BeforeDestruction() {
  TControl::BeforeDestruction();
  DestroyHandle();
}

// For a control freed with delete the windows are gone already; an automatic
// one's go here, without the subclasses' WMDestroy.
TWinControl::~TWinControl() {
  Destroying();
  // No top-level control's focus may keep this control; the parent's tab
  // order loses it below, while this is still a windowed control.
  for (TWinControl* p = Parent(); p; p = p->Parent())
    if (p->activeControl_ == this) p->activeControl_ = nullptr;
  activeControl_ = nullptr;
  tabList_.clear();  // the children go now: no order to keep
  // The components this one owns first, last created first (the controls
  // among them included), then the controls other owners placed here: one
  // sweep back through memory in allocation order. Controls first and the
  // rest after would walk a big form's heap twice.
  DestroyComponents();
  while (!controls_.empty()) delete controls_.back();
  DestroyHandle();
  message_loop::UnmarkForPaint(this);
  // While this is still a windowed control, so that the parent's tab list
  // loses it too.
  if (Parent()) RunReporting(this, [&] { Parent()->RemoveControl(this); });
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
  if (!IsTopLevel()) params.WndParent = Parent()->Handle();
  params.Visible = Visible() && !IsTopLevel();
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
  wp.visible = params.Visible;
  wp.pixelFormat = params.PixelFormat;
  wp.pixelFormatOptions = params.PixelFormatOptions;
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
  RunReporting(this, [&] { WMDestroy(); });
  RunReporting(this, [&] { platform::DestroyWindow(handle_); });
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
    w->tabIndex_ = tabList_.size();
    tabList_.push_back(w);
    if (handle_) w->CreateHandle();
  }
  if (control->Align() != alNone) AlignControls();
}

// Searched from the end: controls usually go in the reverse of the order they
// came in (a failed read, a parent's destruction). Only the realignment at
// the end can raise (a sibling's OnResize), once the control is off.
void TWinControl::RemoveControl(TControl* control) {
  auto it = std::find(controls_.rbegin(), controls_.rend(), control);
  if (it == controls_.rend()) return;
  if (auto* w = dynamic_cast<TWinControl*>(control)) {
    w->DestroyHandle();
    if (w->InTabList()) {
      tabList_.erase(tabList_.begin() + long(w->tabIndex_));
      NumberTabList(w->tabIndex_);
    }
    // A control leaving the tree takes the focus of its old top-level
    // control with it when it or one of its children had it.
    TWinControl* top = TopLevelControl();
    for (TWinControl* c = top->activeControl_; c; c = c->Parent())
      if (c == w) {
        top->activeControl_ = nullptr;
        break;
      }
  }
  controls_.erase(std::next(it).base());
  control->parent_ = nullptr;
  if (control->Align() != alNone) AlignControls();
}

bool TWinControl::InTabList() const {
  return Parent() && tabIndex_ < Parent()->tabList_.size() && Parent()->tabList_[tabIndex_] == this;
}

void TWinControl::NumberTabList(size_t from) {
  for (size_t i = from; i < tabList_.size(); ++i) tabList_[i]->tabIndex_ = i;
}

int TWinControl::TabOrder() const {
  if (ComponentState().Contains(csLoading) && readTabOrder_ >= 0) return readTabOrder_;
  return InTabList() ? int(tabIndex_) : -1;
}

// While the control is being read the value is kept, and the parent puts its
// tab list in the order read once everything is in place (Loaded): applied
// one by one, each value would move the ones read before it.
void TWinControl::SetTabOrder(int value) {
  if (ComponentState().Contains(csLoading)) {
    readTabOrder_ = std::max(value, -1);
    return;
  }
  if (!InTabList()) return;
  auto& list = Parent()->tabList_;
  list.erase(list.begin() + long(tabIndex_));
  size_t pos = value < 0 ? list.size() : std::min(size_t(value), list.size());
  list.insert(list.begin() + long(pos), this);
  Parent()->NumberTabList(std::min(pos, tabIndex_));
}

// The tab order read: controls by the value read (those without one after
// them), equal values in the order they came.
void TWinControl::Loaded() {
  TControl::Loaded();
  if (std::any_of(tabList_.begin(), tabList_.end(), [](TWinControl* w) { return w->readTabOrder_ >= 0; })) {
    auto key = [](TWinControl* w) { return w->readTabOrder_ >= 0 ? size_t(w->readTabOrder_) : SIZE_MAX; };
    std::stable_sort(tabList_.begin(), tabList_.end(), [&](TWinControl* a, TWinControl* b) { return key(a) < key(b); });
    for (TWinControl* w : tabList_) w->readTabOrder_ = -1;
    NumberTabList(0);
  }
  // A control read on a parent that is not being read takes its place now.
  if (readTabOrder_ >= 0) {
    int order = readTabOrder_;
    readTabOrder_ = -1;
    SetTabOrder(order);
  }
  AlignControls();
}

TWinControl* TWinControl::TopLevelControl() {
  TWinControl* c = this;
  while (c->Parent()) c = c->Parent();
  return c;
}

void TWinControl::SetFocus() {
  TWinControl* top = TopLevelControl();
  if (top != this) top->SetActiveChild(this);
}

void TWinControl::SetActiveChild(TWinControl* control) {
  if (control == activeControl_) return;
  TWinControl* old = activeControl_;
  activeControl_ = control;
  auto alive = AliveToken();
  if (old) {
    auto newAlive = control ? control->AliveToken() : nullptr;
    old->DoExit();  // may free either control, or this one
    if (!*alive || (newAlive && !*newAlive) || activeControl_ != control) return;
  }
  if (control) control->DoEnter();
}

bool TWinControl::Focused() const {
  const TWinControl* top = this;
  while (top->Parent()) top = top->Parent();
  return top != this && top->activeControl_ == this;
}

bool TWinControl::CanFocus() const {
  for (const TControl* c = this; c; c = c->Parent())
    if (!c->Visible()) return false;
  return true;
}

bool TWinControl::TakesFocusOnClick() const { return (TabStop() || ListenersWantKeys()) && CanFocus(); }

void TWinControl::AppendTabStops(std::vector<TWinControl*>& out) {
  for (TWinControl* c : tabList_) {
    if (c->TabStop()) out.push_back(c);
    c->AppendTabStops(out);
  }
}

TWinControl* TWinControl::FindNextTabStop(TWinControl* current, bool forward) {
  std::vector<TWinControl*> all;
  AppendTabStops(all);
  std::erase_if(all, [&](TWinControl* c) { return c != current && !c->CanFocus(); });
  if (all.empty()) return nullptr;
  auto it = std::find(all.begin(), all.end(), current);
  long n = long(all.size());
  long i = it == all.end() ? (forward ? -1 : n) : long(it - all.begin());
  TWinControl* next = all[size_t(((forward ? i + 1 : i - 1) % n + n) % n)];
  return next == current ? nullptr : next;
}

void TWinControl::KeyDown(TKey& key, TShiftState shift) {
  TKey before = key;
  auto alive = AliveToken();
  onKeyDown_(this, key, shift);
  if (!*alive || (before && !key)) return;
  ForEachListener([&](TInputListener* l) {
    if (!before || key) l->ListenKeyDown(this, key, shift);
  });
}

void TWinControl::KeyUp(TKey& key, TShiftState shift) { onKeyUp_(this, key, shift); }

void TWinControl::KeyPress(std::string& text) {
  auto alive = AliveToken();
  onKeyPress_(this, text);
  if (!*alive || text.empty()) return;
  ForEachListener([&](TInputListener* l) {
    if (!text.empty()) l->ListenKeyPress(this, text);
  });
}

// Keys reach the top-level control's window; it hands them to its active
// control, after itself when it previews keys. A key set to 0 (or text
// emptied) by a handler goes no further; Tab and Shift+Tab that nobody
// stopped move the focus and type nothing.
void TWinControl::DispatchKey(const platform::Event& ev) {
  TShiftState shift = ShiftFrom(ev.shift);
  TWinControl* target = activeControl_ ? activeControl_ : this;
  auto alive = AliveToken();
  auto targetAlive = target->AliveToken();
  auto gone = [&] { return !*alive || !*targetAlive; };
  TKey key = ev.key;
  auto stopped = [&] { return ev.key && !key; };
  bool down = ev.type == platform::EventType::keyDown;
  auto send = [&](TWinControl* c) {
    if (down) c->KeyDown(key, shift);
    else c->KeyUp(key, shift);
  };
  if (PreviewsKeys() && target != this) {
    send(this);
    if (gone() || stopped()) return;
  }
  send(target);
  if (gone() || stopped() || !down) return;
  if (key == vkTab && !shift.Contains(ssCtrl) && !shift.Contains(ssAlt)) {
    if (TWinControl* next = FindNextTabStop(activeControl_, !shift.Contains(ssShift))) next->SetFocus();
    return;
  }
  if (ev.text.empty()) return;
  std::string text = ev.text;
  if (PreviewsKeys() && target != this) {
    KeyPress(text);
    if (gone() || text.empty()) return;
  }
  target->KeyPress(text);
}

// The wheel goes to this control, then to each parent until one handles it;
// the position follows into each parent's client coordinates.
void TWinControl::DispatchWheel(const platform::Event& ev) {
  TShiftState shift = ShiftFrom(ev.shift);
  TPoint pos{ev.x, ev.y};
  TControl* c = this;
  while (c) {
    TWinControl* parent = c->Parent();
    TPoint parentPos{pos.X + c->Left(), pos.Y + c->Top()};
    auto alive = c->AliveToken();
    auto parentAlive = parent ? parent->AliveToken() : nullptr;
    if (c->DoMouseWheel(shift, ev.wheelDelta, pos, ev.horizontal)) return;
    if (!*alive || !parentAlive || !*parentAlive) return;
    c = parent;
    pos = parentPos;
  }
}

void TWinControl::CancelDrags() {
  auto alive = AliveToken();
  for (size_t i = 0; i < controls_.size() && *alive; ++i)
    if (auto* w = dynamic_cast<TWinControl*>(controls_[i])) w->CancelDrags();
  for (TMouseButton b : {mbLeft, mbRight, mbMiddle}) {
    uint8_t bit = uint8_t(1u << b);
    if (!*alive || !(buttonsDown_ & bit)) continue;
    buttonsDown_ &= uint8_t(~bit);
    buttonsEnded_ |= bit;
    if (b == mbLeft) pressed_ = false;  // no click
    TShiftState shift;
    if (buttonsDown_ & (1u << mbLeft)) shift.Include(ssLeft);
    if (buttonsDown_ & (1u << mbRight)) shift.Include(ssRight);
    if (buttonsDown_ & (1u << mbMiddle)) shift.Include(ssMiddle);
    MouseUp(b, shift, lastMouse_.X, lastMouse_.Y);
  }
}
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

// Deferred while the control is read (Loaded aligns) and skipped while it
// goes; a child's SetBounds during the pass does not start another one.
void TWinControl::AlignControls() {
  if (aligning_ || ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying)) return;
  aligning_ = true;
  TScopeExit done([&] { aligning_ = false; });
  // A child whose OnResize raises still gets its place, and so do the ones
  // after it: the first exception goes on to the caller once the pass is
  // done, any later one is reported.
  std::exception_ptr first;
  auto setBounds = [&](TControl* c, int left, int top, int width, int height) {
    try {
      c->SetBounds(left, top, width, height);
    } catch (...) {
      if (!first) first = std::current_exception();
      else ReportException(c);
    }
  };
  TRect rest = ClientRect();
  auto place = [&](TAlign which) {
    for (TControl* c : std::vector<TControl*>(controls_)) {
      if (c->Align() != which || !c->Visible()) continue;
      switch (which) {
        case alTop:
          setBounds(c, rest.Left, rest.Top, rest.Width(), c->Height());
          rest.Top += c->Height();
          break;
        case alBottom:
          setBounds(c, rest.Left, rest.Bottom - c->Height(), rest.Width(), c->Height());
          rest.Bottom -= c->Height();
          break;
        case alLeft:
          setBounds(c, rest.Left, rest.Top, c->Width(), rest.Height());
          rest.Left += c->Width();
          break;
        case alRight:
          setBounds(c, rest.Right - c->Width(), rest.Top, c->Width(), rest.Height());
          rest.Right -= c->Width();
          break;
        case alClient:
          setBounds(c, rest.Left, rest.Top, rest.Width(), rest.Height());
          break;
        case alNone:
          break;
      }
    }
  };
  for (TAlign a : {alTop, alBottom, alLeft, alRight, alClient}) place(a);
  if (first) std::rethrow_exception(first);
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
  TScopeExit echo([&] { echoBounds_ = true; });
  SetBounds(left, top, width, height);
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
      // A child's bounds are the framework's own: the server only echoes them.
      if (IsTopLevel()) UpdateBoundsFromWindow(ev.x, ev.y, ev.width, ev.height);
      break;
    case EventType::buttonDown: {
      // An OnEnter or OnExit handler may free this control.
      auto alive = AliveToken();
      buttonsDown_ |= uint8_t(1u << ev.button);
      buttonsEnded_ &= uint8_t(~(1u << ev.button));
      lastMouse_ = {ev.x, ev.y};
      if (TakesFocusOnClick()) SetFocus();
      if (*alive) MouseDown(TMouseButton(ev.button), ShiftFrom(ev.shift), ev.x, ev.y);
      break;
    }
    case EventType::buttonUp: {
      uint8_t bit = uint8_t(1u << ev.button);
      buttonsDown_ &= uint8_t(~bit);
      lastMouse_ = {ev.x, ev.y};
      if (buttonsEnded_ & bit) {  // already released when the focus left
        buttonsEnded_ &= uint8_t(~bit);
        break;
      }
      MouseUp(TMouseButton(ev.button), ShiftFrom(ev.shift), ev.x, ev.y);
      break;
    }
    case EventType::motion:
      lastMouse_ = {ev.x, ev.y};
      MouseMove(ShiftFrom(ev.shift), ev.x, ev.y);
      break;
    case EventType::colormapChanged:
      PaletteChanged(ev.installed);
      break;
    case EventType::keyDown:
    case EventType::keyUp:
      TopLevelControl()->DispatchKey(ev);
      break;
    case EventType::wheel:
      DispatchWheel(ev);
      break;
    case EventType::mouseEnter:
      if (!MouseInside()) {
        mouseInside_ = true;
        MouseEnter();
      }
      break;
    case EventType::mouseLeave:
      if (MouseInside()) {
        mouseInside_ = false;
        MouseLeave();
      }
      break;
    case EventType::focusOut:
      if (IsTopLevel()) CancelDrags();
      break;
    case EventType::closeRequest:
    case EventType::focusIn:
      break;
  }
}
