// Array growth and shrinking that replace the caller's array with a new one.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <vector>

namespace cubby::core {

template <class T>
class ArrayUtils {
 public:
  // values becomes one element longer with value last.
  static void Add(std::vector<T>& values, const T& value) {
    std::vector<T> next;
    next.reserve(values.size() + 1);
    next.insert(next.end(), values.begin(), values.end());
    next.push_back(value);
    values = std::move(next);
  }
  // array becomes count elements longer, the elements of values appended in order. count must
  // equal values.size().
  static void AddRange(std::vector<T>& array, int count, const std::vector<T>& values) {
    assert(count >= 0 && static_cast<std::size_t>(count) == values.size() &&
           "ArrayUtils::AddRange count differs from the number of values");
    (void)count;
    std::vector<T> next;
    next.reserve(array.size() + values.size());
    next.insert(next.end(), array.begin(), array.end());
    next.insert(next.end(), values.begin(), values.end());
    array = std::move(next);
  }
  // values becomes one element shorter, without the element at index (which must be in range;
  // out of range leaves values unchanged when asserts are off).
  static void RemoveAt(std::vector<T>& values, int index) {
    assert(index >= 0 && static_cast<std::size_t>(index) < values.size() &&
           "ArrayUtils::RemoveAt index out of range");
    if (index < 0 || static_cast<std::size_t>(index) >= values.size()) return;
    std::vector<T> next;
    next.reserve(values.size() - 1);
    next.insert(next.end(), values.begin(), values.begin() + index);
    next.insert(next.end(), values.begin() + index + 1, values.end());
    values = std::move(next);
  }
  // Removes the first element equal to value, which must be present.
  static void Remove(std::vector<T>& values, const T& value) {
    auto it = std::find(values.begin(), values.end(), value);
    assert(it != values.end() && "ArrayUtils::Remove of a value that is not in the array");
    if (it == values.end()) return;
    RemoveAt(values, static_cast<int>(it - values.begin()));
  }
};

}  // namespace cubby::core
