// JVector: the engine's growable array of element pointers.
//
// Room for 40 pointers at first, growing by 10 (a new array each time, the
// old pointers copied over).  A vector of SString owns its elements and
// deletes them on clear and destruction; other element types are owned by
// their callers unless Owns is given explicitly.
#pragma once

#include <new>
#include <type_traits>

#include "engine/foundation/SString.h"

class JVectorException {
 public:
  static constexpr int kSize = 80;
  explicit JVectorException(const char* format, ...) __attribute__((format(printf, 2, 3)));
  const char* getMessage() const { return message_; }

 private:
  char message_[kSize];
};

namespace jvector_detail {
[[noreturn]] void throwIndex(int index, int count);
[[noreturn]] void throwNoMemory();
}  // namespace jvector_detail

template <typename T, bool Owns = std::is_same_v<T, SString>>
class JVector {
 public:
  static constexpr int kInitialCapacity = 40;
  static constexpr int kDefaultGrowth = 10;

  // A growth step below 1 would let a full vector write past its end; it is
  // replaced by the default step.  A capacity below 1 starts with one step.
  explicit JVector(int capacity = kInitialCapacity, int growth = kDefaultGrowth)
      : capacity_(capacity), growth_(growth > 0 ? growth : kDefaultGrowth) {
    if (capacity_ < 1) capacity_ = growth_;
    items_ = new (std::nothrow) T*[capacity_];
    if (items_ == nullptr) jvector_detail::throwNoMemory();
  }

  JVector(const JVector&) = delete;
  JVector& operator=(const JVector&) = delete;
  JVector(JVector&& other) noexcept
      : count_(other.count_), capacity_(other.capacity_), growth_(other.growth_),
        items_(other.items_), cursor_(other.cursor_) {
    other.items_ = nullptr;
    other.count_ = 0;
    other.capacity_ = 0;
  }

  virtual ~JVector() {
    clear();
    delete[] items_;
  }

  void add(T* item) {
    if (count_ == capacity_) {
      int grown = capacity_ + growth_;
      T** larger = new (std::nothrow) T*[grown];
      if (larger == nullptr) jvector_detail::throwNoMemory();
      for (int i = 0; i < count_; ++i) larger[i] = items_[i];
      delete[] items_;
      items_ = larger;
      capacity_ = grown;
    }
    items_[count_++] = item;
    cursor_ = 0;
  }

  T* elementAt(int index) const {
    if (index < 0 || index >= count_) jvector_detail::throwIndex(index, count_);
    return items_[index];
  }

  int count() const { return count_; }
  int capacity() const { return capacity_; }
  int growth() const { return growth_; }

  // Deletes owned elements; the room stays as it is.
  void clear() {
    if constexpr (Owns) {
      for (int i = 0; i < count_; ++i) delete items_[i];
    }
    count_ = 0;
    cursor_ = 0;
  }

  // Walks the elements from the start (or the last add) onwards; null at the end.
  void rewind() { cursor_ = 0; }
  T* next() { return cursor_ < count_ ? items_[cursor_++] : nullptr; }

 private:
  int count_ = 0;
  int capacity_;
  int growth_;
  T** items_ = nullptr;
  int cursor_ = 0;
};
