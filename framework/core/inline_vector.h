// TInlineVector: a vector of trivially copyable values whose first N live
// inside the object; only a longer one takes a heap block. For the lists
// nearly every component has and that nearly always stay short (its
// free-notification links, a camera's change listeners): a form of 100 000
// components then allocates, and frees, 100 000 blocks fewer per list.
// Not thread-safe; iterators are pointers, invalidated by any growth.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

#include "platform/export.h"

// Values in order, the first N of them without an allocation (see the file's description).
template <class T, size_t N>
class OGLVIEW_API TInlineVector {
  static_assert(std::is_trivially_copyable_v<T> && std::is_default_constructible_v<T>);
  static_assert(N > 0);

 public:
  TInlineVector() = default;  // Empty, with no heap block.
  // A copy of other's values (a heap block only when they do not fit inline).
  TInlineVector(const TInlineVector& other) { Append(other.data_, other.size_); }
  // Replaces the values with a copy of other's.
  TInlineVector& operator=(const TInlineVector& other) {
    if (this != &other) {
      size_ = 0;
      Append(other.data_, other.size_);
    }
    return *this;
  }
  ~TInlineVector() { Release(); }  // Frees the heap block, if any.

  size_t size() const { return size_; }  // How many values it holds.
  bool empty() const { return size_ == 0; }  // Whether it holds none.
  T* begin() { return data_; }  // The first value.
  T* end() { return data_ + size_; }  // Past the last value.
  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }
  T& operator[](size_t i) { return data_[i]; }  // The value at i, unchecked.
  const T& operator[](size_t i) const { return data_[i]; }
  T& back() { return data_[size_ - 1]; }  // The last value; not on an empty vector.

  // Appends v.
  void push_back(const T& v) {
    if (size_ == capacity_) Grow(size_t(capacity_) * 2);
    data_[size_++] = v;
  }
  void pop_back() { --size_; }  // Drops the last value; not on an empty vector.
  // Keeps the first n values (n no more than size()); the heap block stays.
  void shrink_to(size_t n) { size_ = uint32_t(n); }
  // Removes [first, last), keeping the order of the rest.
  T* erase(T* first, T* last) {
    std::memmove(static_cast<void*>(first), last, size_t(end() - last) * sizeof(T));
    size_ -= uint32_t(last - first);
    return first;
  }
  void clear() { size_ = 0; }  // Drops every value; the heap block stays.

 private:
  void Append(const T* from, size_t count) {
    if (size_ + count > capacity_) Grow(size_ + count);
    std::memcpy(static_cast<void*>(data_ + size_), from, count * sizeof(T));
    size_ += uint32_t(count);
  }
  void Grow(size_t capacity) {
    T* bigger = static_cast<T*>(::operator new(capacity * sizeof(T)));
    std::memcpy(static_cast<void*>(bigger), data_, size_ * sizeof(T));
    Release();
    data_ = bigger;
    capacity_ = uint32_t(capacity);
  }
  void Release() {
    if (data_ != inline_) ::operator delete(data_);
  }

  T* data_ = inline_;
  uint32_t size_ = 0;
  uint32_t capacity_ = N;
  T inline_[N];
};
