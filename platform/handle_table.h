// The objects a backend hands out (contexts, offscreen surfaces) as
// generation-checked ids instead of pointers cast to integers: an id is a
// slot number and the generation the slot had when the object went in, so
// an id whose object is gone (stale), one from another table or one that
// was never handed out (foreign) is found to be none and is never
// dereferenced. Used by every backend (platform/x11/, platform/egl/,
// platform/win32/); inside the platform layer only.
//
// Ids are never 0, nor all ones (kOtherContext of platform.h). The
// generation comes from one counter for all tables, so two tables' ids
// differ even in the same slot. A freed slot is reused
// only once more than kSpareSlots are free (oldest first), so a stale id
// would meet its slot's generation again only after the counter went all
// the way round: 2^32 objects later with 64-bit ids, 2^16 with 32-bit ones
// (on 32-bit Windows, where the handles are 32 bits wide).
// Lacks: thread safety (the platform layer runs on the one GUI thread).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/error.h"

namespace platform {

namespace handle_detail {
// The one generation counter of every table.
inline uint32_t NextGeneration() {
  static uint32_t generation = 0;
  return ++generation;
}
}  // namespace handle_detail

// "0x2a00000003": an id as messages name it.
std::string DescribeHandle(uint64_t id);

template <class T, class Id = uintptr_t>
class HandleTable {
  static constexpr int kSlotBits = sizeof(Id) >= 8 ? 32 : 16;
  static constexpr Id kSlotMask = (Id(1) << kSlotBits) - 1;
  static constexpr Id kGenerationMask = sizeof(Id) >= 8 ? Id(0xFFFFFFFFu) : Id(0xFFFFu);
  static constexpr size_t kSpareSlots = 16;

 public:
  // Stores value; raises Error when every slot is taken (a leak's sign).
  Id Add(T value) {
    uint32_t slot;
    if (free_.size() > kSpareSlots) {
      slot = free_.front();
      free_.pop_front();
    } else {
      if (slots_.size() + 1 >= size_t(kSlotMask)) throw Error("platform: too many handles of one kind are alive");
      slot = uint32_t(slots_.size());
      slots_.emplace_back();
    }
    Slot& s = slots_[slot];
    s.value = std::move(value);
    s.generation = Id(handle_detail::NextGeneration()) & kGenerationMask;
    s.live = true;
    ++live_;
    return (s.generation << kSlotBits) | Id(slot + 1);
  }
  // The object of id; null for 0 and for a stale or foreign id. Valid until
  // the next Add or Take.
  T* Find(Id id) {
    Slot* s = SlotOf(id);
    return s ? &s->value : nullptr;
  }
  // As Find, read-only.
  const T* Find(Id id) const { return const_cast<HandleTable*>(this)->Find(id); }
  // Removes id's object and gives it back; none for 0 and for a stale or
  // foreign id. The id is stale from then on.
  std::optional<T> Take(Id id) {
    Slot* s = SlotOf(id);
    if (!s) return std::nullopt;
    std::optional<T> value(std::move(s->value));
    s->value = T{};
    s->live = false;
    --live_;
    free_.push_back(uint32_t((id & kSlotMask) - 1));
    return value;
  }
  // The id of the first live object for which match(object) holds; 0 when none.
  template <class Match>
  Id FindId(Match match) const {
    for (size_t i = 0; i < slots_.size(); ++i)
      if (slots_[i].live && match(slots_[i].value)) return (slots_[i].generation << kSlotBits) | Id(i + 1);
    return 0;
  }
  // Every live id, in slot order (for releasing them all).
  std::vector<Id> Ids() const {
    std::vector<Id> ids;
    for (size_t i = 0; i < slots_.size(); ++i)
      if (slots_[i].live) ids.push_back((slots_[i].generation << kSlotBits) | Id(i + 1));
    return ids;
  }
  // How many objects are live.
  size_t Size() const { return live_; }

 private:
  struct Slot {
    T value{};
    Id generation = 0;
    bool live = false;
  };
  Slot* SlotOf(Id id) {
    Id slot = id & kSlotMask;
    if (slot == 0 || slot > slots_.size()) return nullptr;
    Slot& s = slots_[size_t(slot - 1)];
    return s.live && s.generation == ((id >> kSlotBits) & kGenerationMask) ? &s : nullptr;
  }
  std::vector<Slot> slots_;
  std::deque<uint32_t> free_;  // freed slots, oldest first
  size_t live_ = 0;
};

}  // namespace platform
