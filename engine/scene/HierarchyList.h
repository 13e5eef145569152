// An ordered list of hierarchy members (a scene's roots, a transform's children) that removes a
// member in constant time: each member keeps its slot in the list, removal leaves a hole, and the
// holes are squeezed out (keeping the order) once they outnumber the members, or before an
// access by position. Iteration skips the holes, so readers see the members in order and nothing
// else. Destroying n members one by one thus costs O(n), not the O(n²) of searching and erasing
// from a plain vector each time.
#pragma once

#include <cstddef>
#include <iterator>
#include <vector>

namespace cubby {

class GameObject;
class Transform;

// Where a member's slot is kept (defined in Transform.cpp): a root object's slot is in its scene's
// root list, a child transform's in its parent's child list. A member is in one list at a time.
size_t& HierarchySlot(GameObject* member);
size_t& HierarchySlot(Transform* member);

template <typename T>
class HierarchyList {
 public:
  class Iterator {
   public:
    using iterator_category = std::bidirectional_iterator_tag;
    using value_type = T*;
    using difference_type = std::ptrdiff_t;
    using pointer = T* const*;
    using reference = T* const&;

    Iterator() = default;
    reference operator*() const { return (*items_)[i_]; }
    Iterator& operator++() {
      ++i_;
      Skip();
      return *this;
    }
    Iterator operator++(int) {
      Iterator old = *this;
      ++*this;
      return old;
    }
    Iterator& operator--() {
      do --i_;
      while (i_ > 0 && !(*items_)[i_]);
      return *this;
    }
    Iterator operator--(int) {
      Iterator old = *this;
      --*this;
      return old;
    }
    // An iterator at or past the end equals end(), so a list shortened by a compaction during a
    // walk ends the walk instead of reading past it.
    bool operator==(const Iterator& o) const { return Pos() == o.Pos() && items_ == o.items_; }

   private:
    friend class HierarchyList;
    Iterator(const std::vector<T*>* items, size_t i) : items_(items), i_(i) { Skip(); }
    void Skip() {
      while (i_ < items_->size() && !(*items_)[i_]) ++i_;
    }
    size_t Pos() const { return items_ && i_ < items_->size() ? i_ : size_t(-1); }
    const std::vector<T*>* items_ = nullptr;
    size_t i_ = 0;
  };
  using const_iterator = Iterator;
  using iterator = Iterator;
  using reverse_iterator = std::reverse_iterator<Iterator>;

  Iterator begin() const { return Iterator(&items_, 0); }
  Iterator end() const { return Iterator(&items_, items_.size()); }
  reverse_iterator rbegin() const { return reverse_iterator(end()); }
  reverse_iterator rend() const { return reverse_iterator(begin()); }

  size_t size() const { return live_; }
  bool empty() const { return live_ == 0; }
  T* front() const { return *begin(); }
  T* back() const { return *std::prev(end()); }
  // The member at position index among the members (holes not counted); throws
  // std::out_of_range past the end, as a vector's at() does.
  T* at(size_t index) const {
    Compact();
    return items_.at(index);
  }
  // The position of member among the members.
  size_t IndexOf(T* member) const {
    Compact();
    return HierarchySlot(member);
  }

  void push_back(T* member) {
    HierarchySlot(member) = items_.size();
    items_.push_back(member);
    ++live_;
  }
  // Takes member out, leaving a hole; false when it is not in this list.
  bool Remove(T* member) {
    const size_t slot = HierarchySlot(member);
    if (slot >= items_.size() || items_[slot] != member) return false;
    items_[slot] = nullptr;
    --live_;
    if (live_ == 0) {
      items_.clear();
    } else if (slot + 1 == items_.size()) {
      // Holes at the end cost nothing to drop.
      while (!items_.back()) items_.pop_back();
    } else if (items_.size() - live_ > live_) {
      Compact();
    }
    return true;
  }
  // Moves member to position index among the members (clamped to the end).
  void MoveTo(T* member, size_t index) {
    if (!Remove(member)) return;
    Compact();
    if (index > items_.size()) index = items_.size();
    items_.insert(items_.begin() + std::ptrdiff_t(index), member);
    ++live_;
    for (size_t i = index; i < items_.size(); ++i) HierarchySlot(items_[i]) = i;
  }

 private:
  // Squeezes the holes out, keeping the order.
  void Compact() const {
    if (items_.size() == live_) return;
    size_t out = 0;
    for (T* m : items_)
      if (m) {
        HierarchySlot(m) = out;
        items_[out++] = m;
      }
    items_.resize(out);
  }

  mutable std::vector<T*> items_;
  size_t live_ = 0;
};

}  // namespace cubby
