// TWinControl's focus: the active control of a top-level control, entering
// and leaving it.
#include "framework/windowing/controls.h"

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

void TWinControl::DoEnter() { onEnter_(this); }

void TWinControl::DoExit() { onExit_(this); }
