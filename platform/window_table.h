// A backend's windows by generation-checked id (platform/handle_table.h):
// the ids the seam hands out, each with its record and, where the window
// system has one, its native handle (an X Window, an HWND), found both ways.
// A stale id (its window destroyed, or of a display since closed) or a
// foreign one (a native handle, a number never handed out) finds nothing, so
// no such id reaches the window system. Records stay at one address while
// they live (a listener may hold a pointer into one). Used by every backend;
// inside the platform layer only.
// Lacks: thread safety (the platform layer runs on the one GUI thread).
#pragma once

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/handle_table.h"
#include "platform/platform.h"

namespace platform {

template <class Record, class Native = uintptr_t>
class WindowTable {
 public:
  // Stores record for native (none for a backend without native windows);
  // the new id. Raises Error when every slot is taken.
  WindowId Add(Record record, Native native = Native{}) {
    WindowId id = ids_.Add(std::make_unique<Record>(std::move(record)));
    if (native != Native{}) byNative_[native] = id;
    natives_[id] = native;
    return id;
  }
  // The record of id; null for 0 and for a stale or foreign id.
  Record* Find(WindowId id) const {
    const std::unique_ptr<Record>* r = ids_.Find(id);
    return r ? r->get() : nullptr;
  }
  // The id of native, 0 when it is not a window of ours.
  WindowId IdOf(Native native) const {
    if (native == Native{}) return 0;
    auto it = byNative_.find(native);
    return it == byNative_.end() ? 0 : it->second;
  }
  // The record of native; null when it is not a window of ours.
  Record* FindNative(Native native) const { return Find(IdOf(native)); }
  // The native handle of id; none (Native{}) for a stale or foreign id.
  Native NativeOf(WindowId id) const {
    auto it = natives_.find(id);
    return it == natives_.end() ? Native{} : it->second;
  }
  // Forgets id's window; false for a stale or foreign id. The id is stale
  // from then on.
  bool Remove(WindowId id) {
    if (!ids_.Take(id)) return false;
    auto it = natives_.find(id);
    if (it != natives_.end()) {
      if (it->second != Native{}) byNative_.erase(it->second);
      natives_.erase(it);
    }
    return true;
  }
  // Every live id, oldest slot first.
  std::vector<WindowId> Ids() const { return ids_.Ids(); }
  // id and every window below it (its children, theirs, ...), each parent
  // before its children; parentOf(record) is the id of a record's parent (0
  // for a top-level window). Empty for a stale or foreign id.
  template <class ParentOf>
  std::vector<WindowId> Tree(WindowId id, ParentOf parentOf) const {
    if (!Find(id)) return {};
    std::vector<WindowId> tree{id};
    const std::vector<WindowId> ids = Ids();
    for (size_t i = 0; i < tree.size(); ++i)
      for (WindowId w : ids)
        if (parentOf(*Find(w)) == tree[i]) tree.push_back(w);
    return tree;
  }
  // Forgets every window (their ids go stale).
  void Clear() {
    for (WindowId id : Ids()) Remove(id);
  }
  // How many windows are live.
  size_t Size() const { return ids_.Size(); }
  bool Empty() const { return ids_.Size() == 0; }  // no window is live

 private:
  HandleTable<std::unique_ptr<Record>, WindowId> ids_;
  std::unordered_map<Native, WindowId> byNative_;
  std::unordered_map<WindowId, Native> natives_;
};

}  // namespace platform
