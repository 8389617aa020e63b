// The 1-based collection that the lists of the core objects keep their items
// in: insertion order, removal closes the gap, and an index outside 1..Count
// is error 9 "Subscript out of range", as with the scripting language's own
// collections.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/automation/AutomationError.h"

namespace cv {

template <class T>
class CvCollection {
 public:
  std::int32_t Count() const { return static_cast<std::int32_t>(items_.size()); }
  const T& Item(std::int32_t index) const { return items_[position(index, "Item")]; }
  void Add(T item) { items_.push_back(std::move(item)); }
  void Remove(std::int32_t index) { items_.erase(items_.begin() + position(index, "Remove")); }

 private:
  std::size_t position(std::int32_t index, const char* what) const {
    if (index < 1 || index > Count()) {
      throw automation::AutomationError(9).setDetail(std::string(what) + "(" + std::to_string(index) +
                                                     ") of " + std::to_string(Count()) + " items");
    }
    return static_cast<std::size_t>(index - 1);
  }

  std::vector<T> items_;
};

}  // namespace cv
