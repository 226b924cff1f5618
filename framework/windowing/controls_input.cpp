// Input routing: mouse events to the control under the pointer, keys to
// the top-level control's active control, the wheel up the parents, and
// each control's input listeners.
#include "framework/windowing/controls.h"

#include <algorithm>
#include <string>

namespace {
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
