// TNameIndex: an owner's components by name, without regard to case (ASCII,
// as identifiers are). One flat open-addressed table of (hash, entry) slots,
// linear probing, at most half full: a look-up reads one slot of the table
// (a cache line) and the entry it names only when the hashes match, and
// growing re-places the slots from their stored hashes without touching the
// entries. A table of nodes (std::unordered_map) costs a cache miss per node
// it walks, which dominates building a form once it outgrows the caches.
// The key of an entry is its Name() at the time it is looked up: the owner
// inserts an entry under a new name just before the entry takes it, and
// erases it under the old one. Not thread-safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/export.h"

// Entries of type T (anything with a Name()) by name, any case; the index
// holds pointers and owns nothing (see the file's description).
template <class T>
class OGLVIEW_API TNameIndex {
 public:
  // The number of entries.
  size_t Size() const { return size_; }

  // The entry named name (any case), or null.
  T* Find(std::string_view name) const {
    if (slots_.empty()) return nullptr;
    uint64_t hash = Hash(name);
    for (size_t i = Home(hash);; i = Next(i)) {
      const Slot& s = slots_[i];
      if (!s.entry) return nullptr;
      if (s.hash == hash && Same(s.entry->Name(), name)) return s.entry;
    }
  }

  // Adds entry under name and returns null; when an entry of that name (any
  // case) is there already, changes nothing and returns that entry.
  T* Insert(std::string_view name, T* entry) {
    if (2 * (size_ + 1) > slots_.size()) Grow();
    uint64_t hash = Hash(name);
    size_t i = Home(hash);
    for (; slots_[i].entry; i = Next(i))
      if (slots_[i].hash == hash && Same(slots_[i].entry->Name(), name)) return slots_[i].entry;
    slots_[i] = {hash, entry};
    ++size_;
    return nullptr;
  }

  // Removes entry, which was inserted under name; nothing when it was not.
  void Erase(std::string_view name, const T* entry) {
    if (slots_.empty()) return;
    uint64_t hash = Hash(name);
    size_t i = Home(hash);
    // The hash too: while an entry is renamed it stands under both names.
    for (; slots_[i].entry != entry || slots_[i].hash != hash; i = Next(i))
      if (!slots_[i].entry) return;
    // Backward shift: each later slot of the run that may stand in the hole
    // moves into it, so that no look-up stops early at an empty slot.
    for (size_t j = Next(i);; j = Next(j)) {
      if (!slots_[j].entry) break;
      size_t home = Home(slots_[j].hash);
      if (((j - home) & mask_) >= ((j - i) & mask_)) slots_[i] = slots_[j], i = j;
    }
    slots_[i] = {};
    --size_;
  }

  // Removes every entry and gives the table back.
  void Clear() {
    std::vector<Slot>().swap(slots_);
    size_ = 0;
    mask_ = 0;
  }

 private:
  struct Slot {
    uint64_t hash = 0;
    T* entry = nullptr;  // null: empty
  };

  static char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }
  static bool Same(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
  }
  // FNV-1a over the lower-case bytes, then mixed so that the low bits (the
  // slot) depend on every byte.
  static uint64_t Hash(std::string_view name) {
    uint64_t h = 14695981039346656037ull;
    for (char c : name) h = (h ^ uint8_t(Lower(c))) * 1099511628211ull;
    h ^= h >> 32;
    h *= 0xd6e8feb86659fd93ull;
    return h ^ (h >> 32);
  }
  size_t Home(uint64_t hash) const { return size_t(hash) & mask_; }
  size_t Next(size_t i) const { return (i + 1) & mask_; }

  void Grow() {
    std::vector<Slot> old(slots_.empty() ? 16 : slots_.size() * 2);
    old.swap(slots_);
    mask_ = slots_.size() - 1;
    for (const Slot& s : old)
      if (s.entry) {
        size_t i = Home(s.hash);
        while (slots_[i].entry) i = Next(i);
        slots_[i] = s;
      }
  }

  std::vector<Slot> slots_;
  size_t size_ = 0;
  size_t mask_ = 0;
};
