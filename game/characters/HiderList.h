// HiderList: a read-only view of the character manager's list of hiders that characters and
// controllers keep for the whole level. It always shows the manager's one list (so a clear made
// in place is seen at once) and reads empty once the manager is gone, never dangling.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace cubby::game {

class Hider;

class HiderList {
 public:
  using List = std::vector<Ref<Hider>>;

  HiderList() = default;
  // Shows list, which owner holds as a member.
  HiderList(Component& owner, const List& list) : owner_(&owner), list_(&list) {}

  // The list shown: the owner's list while the owner exists, else an empty one.
  const List& list() const { return owner_ ? *list_ : Empty(); }
  // Whether it shows a list at all (false before it was taken or once the owner is gone).
  bool bound() const { return static_cast<bool>(owner_); }

  size_t size() const { return list().size(); }
  bool empty() const { return list().empty(); }
  const Ref<Hider>& operator[](size_t i) const { return list()[i]; }
  List::const_iterator begin() const { return list().begin(); }
  List::const_iterator end() const { return list().end(); }

 private:
  static const List& Empty() {
    static const List none;
    return none;
  }
  Ref<Component> owner_;
  const List* list_ = nullptr;
};

}  // namespace cubby::game
