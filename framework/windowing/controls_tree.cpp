// TWinControl's controls and tab order: placing and removing controls,
// the tab list, the order read from a stream, tab stops.
#include "framework/windowing/controls.h"

#include <algorithm>
#include <cstdint>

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
