// TComponent: an object with an owner and a name. The owner frees the
// components it owns, last created first; free-notification tells linked
// components when one of them goes away so that no reference dangles.
// Freeing never raises: an exception from a notification or from
// BeforeDestruction is reported (framework/core/exception_report.h) and the
// component goes all the same.
//
// Costs do not grow with the size of a form: an owner finds, inserts and
// removes its components (and looks up their names) in constant time, and
// notifications go only to the components that asked for them
// (FreeNotification), never to every component of the owner.
#pragma once

#include <functional>
#include <new>
#include <string>
#include <vector>

#include "framework/core/identifiers.h"
#include "framework/core/name_index.h"
#include "framework/core/ordered_ptr_set.h"
#include "framework/core/persistent.h"
#include "platform/export.h"

// What a component is going through: being read from a stream (csLoading
// until Loaded, csReading while its own entries are read), being freed, or
// being hosted by a designer.
enum TComponentStateItem : uint8_t { csLoading, csReading, csDestroying, csDesigning };
using TComponentState = TSet<TComponentStateItem>;  // What a component is going through.

// What Notification reports: a component inserted into an owner or going away.
enum TOperation : uint8_t { opInsert, opRemove };

// An object with an owner and a name (see the file's description).
class OGLVIEW_API TComponent : public TPersistent {
  FW_CLASS(TComponent, TPersistent)
 public:
  // A component inserted into owner's components, or without an owner when
  // owner is null.
  explicit TComponent(TComponent* owner);
  ~TComponent() override;

  // Components are freed with delete (their owner does so too): it runs
  // BeforeDestruction while the object is still whole, then the destructors.
  void operator delete(TComponent* component, std::destroying_delete_t);
  // The allocation that pairs with it, and the deallocation a new-expression
  // uses when the constructor throws (no destructor has to run then).
  static void* operator new(std::size_t size);
  static void operator delete(void* memory);  // Frees what operator new gave when a constructor threw.

  TComponent* Owner() const { return owner_; }  // The owner that frees it, or null.
  const std::string& Name() const { return name_; }  // Empty when unnamed.
  // Raises EComponentError for a name that is not an identifier, that
  // another component of the same owner already has, that is the owner's own
  // name, or that a component this one owns has (a reference by that name
  // would be ambiguous). Names are compared without regard to case.
  virtual void SetName(const std::string& name);

  int ComponentCount() const { return int(components_.size() - holes_); }  // How many it owns.
  // The owned component at index, in creation order; std::out_of_range
  // outside 0..ComponentCount()-1.
  TComponent* Components(int index) const;
  // The owned component of that name (any case), or null; constant time.
  TComponent* FindComponent(std::string_view name) const;

  // See TComponentStateItem. csDestroying holds too while an owner, or an
  // owner's owner, is being freed: looked up here, so that freeing a form
  // does not first sweep every component it owns to mark it.
  TComponentState ComponentState() const {
    TComponentState state = state_;
    for (const TComponent* o = owner_; o && !state.Contains(csDestroying); o = o->owner_)
      if (o->state_.Contains(csDestroying)) state.Include(csDestroying);
    return state;
  }
  // Marks this component and the components it owns as hosted by a designer.
  void SetDesigning(bool value, bool setChildren = true);

  // Asks to be told (Notification with opRemove) when component goes away;
  // the link is mutual. This is the only way a component hears of another
  // one's end: owners do not pass their inserts and removals on.
  void FreeNotification(TComponent* component);
  // Drops the link FreeNotification made, both ways.
  void RemoveFreeNotification(TComponent* component);

  // Takes component from its owner, if any, and owns it. Raises
  // EComponentError, changing nothing, when the name check of SetName fails
  // against this owner (an owned component already has the name, or this
  // owner has it) or when component is this one or owns it, directly or
  // further up (an ownership cycle).
  void InsertComponent(TComponent* component);
  // Gives up component, which then has no owner; nothing when not owned.
  // The component is given up even when the notification raises.
  void RemoveComponent(TComponent* component);

  // Design position of a non-visual component, stored as "Left".
  int16_t DesignLeft() const { return designLeft_; }
  void SetDesignLeft(int16_t v) { designLeft_ = v; }
  // Design position of a non-visual component, stored as "Top".
  int16_t DesignTop() const { return designTop_; }
  void SetDesignTop(int16_t v) { designTop_ = v; }

  // Registers "Left" and "Top", written when not 0.
  void DefineProperties(TFiler& filer) override;

  // Called by the stream reader around reading this component's state.
  void BeginLoading() { state_.Include(csLoading); state_.Include(csReading); }
  void EndReading() { state_.Exclude(csReading); }  // Clears csReading once its entries are read.
  // Called once the whole stream is read; clears csLoading. Overrides call
  // the inherited one first.
  virtual void Loaded();

  // The component this one is placed on (a control's parent), if any: the
  // stream writer stores a component under it, the reader hands it back.
  virtual TComponent* GetParentComponent() const { return nullptr; }
  // Called by the stream reader with the component whose record encloses
  // this one's; a control takes a windowed one as its parent.
  virtual void SetParentComponent(TComponent* parent) { (void)parent; }
  // Calls proc for each component written as a child of this one in a
  // stream whose root is root. The root's children are the components it
  // owns that are placed on nothing or on the root itself.
  virtual void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root);

 protected:
  // Told when a component is inserted into or removed from this owner, and
  // when a component this one has a free-notification link with goes away.
  // Not told of the inserts and removals of other owners' components.
  virtual void Notification(TComponent* component, TOperation operation);
  // Run by delete before any destructor, so that virtual calls still reach
  // the most derived class (a control's window goes here, through the
  // subclass's WMDestroy). Overrides call the inherited one first. Not run
  // for a component that is not freed with delete (an automatic variable).
  virtual void BeforeDestruction();
  // Marks this component csDestroying (those it owns report it through
  // ComponentState).
  void Destroying();
  // Frees the components it owns, last created first.
  void DestroyComponents();

 private:
  void RemoveNotification(TComponent* component);
  // Takes component out of the owned ones without telling anyone.
  void ForgetComponent(TComponent* component);
  void CloseHoles() const;

  TComponent* owner_ = nullptr;
  std::string name_;
  // Owned components in creation order; each knows its slot (ownerSlot_). A
  // removal leaves a hole (null), closed when holes outnumber components or
  // when a component is asked for by index, so removals stay constant time.
  mutable std::vector<TComponent*> components_;
  mutable size_t holes_ = 0;
  mutable size_t ownerSlot_ = 0;
  TNameIndex<TComponent> names_;  // owned, by name
  TOrderedPtrSet<TComponent> freeNotifies_;
  TComponentState state_;
  int16_t designLeft_ = 0;
  int16_t designTop_ = 0;
};

