// TOrderedPtrSet: an insertion-ordered set of pointers with constant-time
// insert, erase and lookup, for lists that are mostly short but may hold
// 100 000 entries (free-notification links: a camera many views use). A
// short set is searched in place; past kIndexed entries a hash index finds
// them. Erasing leaves a hole (null) in the order; holes are closed when
// they outnumber the entries or when an entry is asked for by position, so
// the order of the others never changes and erasing many entries one by one
// stays linear. The first kInline entries live in the set itself, so a
// component with a link or two allocates nothing for them; the index is made
// only for a long set. Not thread-safe; At may close holes and is logically
// const.
#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <unordered_map>

#include "framework/core/inline_vector.h"

// Pointers in insertion order, each at most once (see the file's description).
template <class T>
class TOrderedPtrSet {
 public:
  // Sets larger than this keep an index for lookups.
  static constexpr size_t kIndexed = 16;
  // Entries held without a heap block.
  static constexpr size_t kInline = 2;

  // Whether p is in the set.
  bool Contains(const T* p) const { return p && Find(p) != kNone; }
  // Whether the set is empty.
  bool Empty() const { return Size() == 0; }
  // How many entries the set holds.
  size_t Size() const { return items_.size() - holes_; }

  // Appends p; false (and nothing changes) when p is already in the set.
  bool Insert(T* p) {
    if (!p || Find(p) != kNone) return false;
    items_.push_back(p);
    if (index_) index_->emplace(p, items_.size() - 1);
    else if (items_.size() > kIndexed) BuildIndex();
    return true;
  }

  // Removes p; false when p was not in the set.
  bool Erase(const T* p) {
    size_t at = p ? Find(p) : kNone;
    if (at == kNone) return false;
    items_[at] = nullptr;
    if (index_) index_->erase(const_cast<T*>(p));
    ++holes_;
    TrimBack();
    if (holes_ > kIndexed && holes_ > Size()) Compact();
    return true;
  }

  // The last entry, removed from the set; null when the set is empty.
  T* PopBack() {
    TrimBack();
    if (items_.empty()) return nullptr;
    T* p = items_.back();
    items_.pop_back();
    if (index_) index_->erase(p);
    TrimBack();
    return p;
  }

  // The entry at position i (0 is the oldest) among those in the set.
  T* At(size_t i) const {
    if (holes_) Compact();
    if (i >= items_.size()) throw std::out_of_range("TOrderedPtrSet::At");
    return items_[i];
  }

  // Calls f for each entry, oldest first; f must not change the set.
  template <class F>
  void ForEach(F&& f) const {
    for (T* p : items_)
      if (p) f(p);
  }

 private:
  static constexpr size_t kNone = size_t(-1);

  size_t Find(const T* p) const {
    if (index_) {
      auto it = index_->find(const_cast<T*>(p));
      return it == index_->end() ? kNone : it->second;
    }
    for (size_t i = items_.size(); i-- > 0;)
      if (items_[i] == p) return i;
    return kNone;
  }
  void BuildIndex() {
    index_ = std::make_unique<std::unordered_map<T*, size_t>>();
    index_->reserve(items_.size() * 2);
    for (size_t i = 0; i < items_.size(); ++i)
      if (items_[i]) index_->emplace(items_[i], i);
  }
  void TrimBack() {
    while (!items_.empty() && !items_.back()) items_.pop_back(), --holes_;
  }
  void Compact() const {
    size_t out = 0;
    for (T* p : items_)
      if (p) {
        if (index_) (*index_)[p] = out;
        items_[out++] = p;
      }
    items_.shrink_to(out);
    holes_ = 0;
  }

  mutable TInlineVector<T*, kInline> items_;
  mutable std::unique_ptr<std::unordered_map<T*, size_t>> index_;  // once past kIndexed entries
  mutable size_t holes_ = 0;
};
