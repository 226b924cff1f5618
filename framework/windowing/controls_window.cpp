// TWinControl's window: made with the first need of a handle, the
// children's with it, destroyed with the control or on request; painting.
#include "framework/windowing/controls.h"

#include <algorithm>
#include <map>

#include "framework/windowing/message_loop.h"
#include "framework/core/exceptions.h"
#include "framework/core/exception_report.h"

namespace {
std::map<platform::WindowId, TWinControl*>& WindowMap() {
  static std::map<platform::WindowId, TWinControl*> map;
  return map;
}
}  // namespace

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
  platform::WindowRequest wp;
  wp.parent = params.WndParent;
  wp.x = params.X;
  wp.y = params.Y;
  wp.width = params.Width;
  wp.height = params.Height;
  wp.caption = params.Caption;
  wp.visible = params.Visible;
  wp.background = params.Background;
  handle_ = platform::CreateWindow(wp, params.Surface);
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

void TWinControl::UpdateBoundsFromWindow(int left, int top, int width, int height) {
  echoBounds_ = false;
  TScopeExit echo([&] { echoBounds_ = true; });
  SetBounds(left, top, width, height);
}
