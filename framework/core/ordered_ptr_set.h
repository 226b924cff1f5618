// TOrderedSet: an insertion-ordered set of small values (pointers, events)
// with constant-time insert, erase and lookup, for lists that are mostly
// short but may hold 100 000 entries (free-notification links and change
// listeners: a camera many views use). TOrderedPtrSet is the set of
// pointers. A short set is searched in place; past kIndexed entries a hash
// index finds them. The empty value (null) is never an entry: it marks the
// hole an erase leaves in the order; holes are closed when they outnumber
// the entries or when an entry is asked for by position, so the order of
// the others never changes and erasing many entries one by one stays
// linear. The first N entries live in the set itself, so a component with a
// link or two allocates nothing for them; the index is made only for a long
// set. Not thread-safe; At may close holes and is logically const.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <unordered_map>

#include "framework/core/inline_vector.h"
#include "platform/export.h"

// Values in insertion order, each at most once (see the file's description).
// V is trivially copyable and compares with ==; V{} is the empty value.
template <class V, class Hash = std::hash<V>, size_t N = 2>
class OGLVIEW_API TOrderedSet {
 public:
  // Sets larger than this keep an index for lookups.
  static constexpr size_t kIndexed = 16;
  // Entries held without a heap block.
  static constexpr size_t kInline = N;

  // Whether v is in the set.
  bool Contains(const V& v) const { return !(v == V{}) && Find(v) != kNone; }
  // Whether the set is empty.
  bool Empty() const { return Size() == 0; }
  // How many entries the set holds.
  size_t Size() const { return items_.size() - holes_; }

  // Appends v; false (and nothing changes) when v is empty or already in the set.
  bool Insert(const V& v) {
    if (v == V{} || Find(v) != kNone) return false;
    items_.push_back(v);
    if (index_) index_->emplace(v, items_.size() - 1);
    else if (items_.size() > kIndexed) BuildIndex();
    return true;
  }

  // Removes v; false when v was not in the set.
  bool Erase(const V& v) {
    size_t at = v == V{} ? kNone : Find(v);
    if (at == kNone) return false;
    items_[at] = V{};
    if (index_) index_->erase(v);
    ++holes_;
    TrimBack();
    if (holes_ > kIndexed && holes_ > Size()) Compact();
    return true;
  }

  // The last entry, removed from the set; the empty value when the set is empty.
  V PopBack() {
    TrimBack();
    if (items_.empty()) return V{};
    V v = items_.back();
    items_.pop_back();
    if (index_) index_->erase(v);
    TrimBack();
    return v;
  }

  // The entry at position i (0 is the oldest) among those in the set.
  V At(size_t i) const {
    if (holes_) Compact();
    if (i >= items_.size()) throw std::out_of_range("TOrderedSet::At");
    return items_[i];
  }

  // Calls f for each entry, oldest first; f must not change the set.
  template <class F>
  void ForEach(F&& f) const {
    for (const V& v : items_)
      if (!(v == V{})) f(v);
  }

 private:
  static constexpr size_t kNone = size_t(-1);

  size_t Find(const V& v) const {
    if (index_) {
      auto it = index_->find(v);
      return it == index_->end() ? kNone : it->second;
    }
    for (size_t i = items_.size(); i-- > 0;)
      if (items_[i] == v) return i;
    return kNone;
  }
  void BuildIndex() {
    index_ = std::make_unique<std::unordered_map<V, size_t, Hash>>();
    index_->reserve(items_.size() * 2);
    for (size_t i = 0; i < items_.size(); ++i)
      if (!(items_[i] == V{})) index_->emplace(items_[i], i);
  }
  void TrimBack() {
    while (!items_.empty() && items_.back() == V{}) items_.pop_back(), --holes_;
  }
  void Compact() const {
    size_t out = 0;
    for (const V& v : items_)
      if (!(v == V{})) {
        if (index_) (*index_)[v] = out;
        items_[out++] = v;
      }
    items_.shrink_to(out);
    holes_ = 0;
  }

  mutable TInlineVector<V, N> items_;
  mutable std::unique_ptr<std::unordered_map<V, size_t, Hash>> index_;  // once past kIndexed entries
  mutable size_t holes_ = 0;
};

// The pointers a component links to (see the file's description).
template <class T>
using TOrderedPtrSet = TOrderedSet<T*>;
