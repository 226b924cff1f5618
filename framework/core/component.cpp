#include "framework/core/component.h"

#include <algorithm>
#include <cstdint>

#include "framework/core/exceptions.h"
#include "framework/core/exception_report.h"


TComponent::TComponent(TComponent* owner) {
  if (owner) owner->InsertComponent(this);
}

// Teardown never raises: what a notification raises is reported
// (ReportException) and the next one is told all the same.
TComponent::~TComponent() {
  Destroying();
  // Tell every linked component; each removes its own link back.
  while (TComponent* other = freeNotifies_.PopBack()) {
    other->RemoveNotification(this);
    RunReporting(other, [&] { other->Notification(this, opRemove); });
  }
  DestroyComponents();
  if (TComponent* owner = owner_) RunReporting(owner, [&] { owner->RemoveComponent(this); });
}

void TComponent::operator delete(TComponent* component, std::destroying_delete_t) {
  RunReporting(component, [&] { component->BeforeDestruction(); });
  component->~TComponent();
  ::operator delete(component);
}

void* TComponent::operator new(std::size_t size) { return ::operator new(size); }
void TComponent::operator delete(void* memory) { ::operator delete(memory); }

void TComponent::BeforeDestruction() { Destroying(); }

void TComponent::Destroying() { state_.Include(csDestroying); }

// Components are freed last created first, in the order opposite to their
// allocation, so the block of the next one to go mostly lies just below
// the one going now. Their destructors touch most of each block, not in
// address order, and reach the components they are linked with; a big form
// outgrows the caches and each such jump would wait for memory on its own.
// So while one is freed, the block of the one kAhead places further on is
// asked for, once: its lines arrive while the ones before it are freed.
// The prefetches stay in this loop: GCC takes a function that only
// prefetches for one without effects and drops the calls to it.
void TComponent::DestroyComponents() {
  constexpr size_t kAhead = 4;
  static_assert(kAhead >= 2, "the block's end is the start of the one freed before it");
  constexpr std::uintptr_t kLine = 64, kMaxBlock = 32 * kLine;
  while (!components_.empty()) {
    TComponent* c = components_.back();
    components_.pop_back();
    if (!c) {
      --holes_;
      continue;
    }
#if defined(__GNUC__)
    if (size_t n = components_.size(); n >= kAhead) {
      const TComponent* next = components_[n - kAhead];
      const TComponent* above = components_[n - kAhead + 1];
      // Its block ends about where the block of the one freed before it starts.
      auto from = reinterpret_cast<std::uintptr_t>(next), to = reinterpret_cast<std::uintptr_t>(above);
      if (next && above && from < to && to - from <= kMaxBlock) {
        for (std::uintptr_t at = from; at < to; at += kLine) __builtin_prefetch(reinterpret_cast<const void*>(at));
      } else if (next) {
        __builtin_prefetch(next);
      }
    }
#endif
    if (!state_.Contains(csDestroying) && !c->name_.empty()) names_.Erase(c->name_, c);
    c->owner_ = nullptr;
    delete c;
  }
  names_.Clear();
}

TComponent* TComponent::Components(int index) const {
  if (holes_) CloseHoles();
  return components_.at(size_t(index));
}

void TComponent::CloseHoles() const {
  size_t out = 0;
  for (TComponent* c : components_)
    if (c) c->ownerSlot_ = out, components_[out++] = c;
  components_.resize(out);
  holes_ = 0;
}

namespace {

// A component as messages name it: its name, or its class when unnamed.
std::string DisplayName(const TComponent* c) { return c->Name().empty() ? std::string(c->ClassName()) : c->Name(); }

}  // namespace

void TComponent::SetName(const std::string& name) {
  if (name == name_) return;
  if (!name.empty() && !IsValidIdent(name))
    throw EComponentError("\"" + name + "\" is not a valid component name");
  if (!name.empty()) {
    if (owner_ && SameText(owner_->name_, name))
      throw EComponentError("A component named " + name + " would shadow its owner of that name");
    if (TComponent* owned = FindComponent(name); owned && owned != this)
      throw EComponentError("The name " + name + " is taken by a component that " + DisplayName(this) + " owns");
  }
  if (owner_) {
    // One look-up: the entry is claimed, or found taken.
    if (!name.empty()) {
      TComponent* holder = owner_->names_.Insert(name, this);
      if (holder && holder != this)
        throw EComponentError("A component named " + name + " already exists in " + DisplayName(owner_));
    }
    if (!name_.empty() && !SameText(name_, name)) owner_->names_.Erase(name_, this);
  }
  name_ = name;
}

TComponent* TComponent::FindComponent(std::string_view name) const {
  if (name.empty()) return nullptr;
  // While this component goes, the index is no longer kept (it is dropped
  // at once at the end): the components still there are searched.
  if (state_.Contains(csDestroying)) {
    for (TComponent* c : components_)
      if (c && SameText(c->name_, name)) return c;
    return nullptr;
  }
  return names_.Find(name);
}

void TComponent::SetDesigning(bool value, bool setChildren) {
  if (value) state_.Include(csDesigning);
  else state_.Exclude(csDesigning);
  if (setChildren)
    for (TComponent* c : components_)
      if (c) c->SetDesigning(value);
}

void TComponent::InsertComponent(TComponent* component) {
  if (!component || component->owner_ == this) return;
  // An owner never ends up owned by what it owns: the owner walk
  // (ComponentState, freeing) would never end.
  for (const TComponent* o = this; o; o = o->owner_)
    if (o == component)
      throw EComponentError(component == this ? DisplayName(this) + " cannot own itself"
                                              : DisplayName(this) + " cannot own " + DisplayName(component) +
                                                    ", which owns it");
  // The rules of SetName, against the new owner.
  const std::string& name = component->name_;
  if (!name.empty()) {
    if (SameText(name_, name))
      throw EComponentError("A component named " + name + " would shadow its owner of that name");
    if (FindComponent(name))
      throw EComponentError("A component named " + name + " already exists in " + DisplayName(this));
  }
  if (component->owner_) component->owner_->RemoveComponent(component);
  component->ownerSlot_ = components_.size();
  components_.push_back(component);
  if (!name.empty()) names_.Insert(name, component);
  component->owner_ = this;
  Notification(component, opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
  if (!component || component->owner_ != this) return;
  // The component leaves however the notification ends.
  TScopeExit forget([&] { ForgetComponent(component); });
  Notification(component, opRemove);
}

void TComponent::ForgetComponent(TComponent* component) {
  if (component->owner_ != this) return;
  components_[component->ownerSlot_] = nullptr;
  ++holes_;
  while (!components_.empty() && !components_.back()) components_.pop_back(), --holes_;
  if (holes_ > 16 && holes_ > components_.size() / 2) CloseHoles();
  if (!component->name_.empty() && !state_.Contains(csDestroying)) names_.Erase(component->name_, component);
  component->owner_ = nullptr;
}

void TComponent::FreeNotification(TComponent* component) {
  if (!component || component == this) return;
  freeNotifies_.Insert(component);
  component->freeNotifies_.Insert(this);
}

void TComponent::RemoveFreeNotification(TComponent* component) {
  if (!component) return;
  RemoveNotification(component);
  component->RemoveNotification(this);
}

void TComponent::RemoveNotification(TComponent* component) { freeNotifies_.Erase(component); }

void TComponent::Notification(TComponent* component, TOperation operation) {
  if (operation == opRemove && component) RemoveNotification(component);
}

void TComponent::Loaded() { state_.Exclude(csLoading); }

void TComponent::DefineProperties(TFiler& filer) {
  filer.DefineProperty(
      "Left", [this](TReader& r) { designLeft_ = int16_t(r.ReadBoundedInteger(-32768, 32767)); },
      [this](TWriter& w) { w.WriteInteger(designLeft_); }, designLeft_ != 0);
  filer.DefineProperty(
      "Top", [this](TReader& r) { designTop_ = int16_t(r.ReadBoundedInteger(-32768, 32767)); },
      [this](TWriter& w) { w.WriteInteger(designTop_); }, designTop_ != 0);
}

void TComponent::GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) {
  if (this != root) return;
  for (TComponent* c : components_) {
    if (!c) continue;
    TComponent* parent = c->GetParentComponent();
    if (!parent || parent == root) proc(c);
  }
}
