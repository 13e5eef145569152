// A list of subscribed callbacks that tolerates subscribing and unsubscribing while it is being
// called: removal empties a slot instead of shifting the list.
#pragma once

#include <algorithm>
#include <utility>
#include <vector>

namespace cubby::core {

// BaseOneListener<TCallback>: TCallback is a Callback<...> (equality-comparable, empty when
// default-constructed, tests false when empty). Subscribers are kept in calling order in _list;
// an empty slot is one whose callback was removed and that waits to be compacted by the next
// complete Invoke pass (OneListener). Count() is the number of live callbacks at all times.
// Main thread only.
template <class TCallback>
class BaseOneListener {
 public:
  using CallbackType = TCallback;
  using const_iterator = typename std::vector<TCallback>::const_iterator;

  // Subscribes callback (an empty callback is ignored). An equal callback already subscribed is
  // moved to the end of the calling order, unless it is the only live one (then nothing changes);
  // it is never listed twice.
  void Add(const TCallback& callback) {
    if (!callback) return;
    auto it = Find(callback);
    if (it == _list.end()) {
      _list.push_back(callback);
      ++_count;
      return;
    }
    if (_count == 1) return;
    // Copied first: callback may be the very slot that is emptied here (Add(*list.begin())).
    TCallback moved = callback;
    *it = TCallback();
    _list.push_back(std::move(moved));
  }

  // Unsubscribes the callback equal to callback; nothing when none is subscribed.
  void Remove(const TCallback& callback) {
    if (!callback) return;
    auto it = Find(callback);
    if (it == _list.end()) return;
    *it = TCallback();
    --_count;
  }

  // Unsubscribes everything. Called from inside a callback, it ends the running pass.
  void RemoveAll() {
    _list.clear();
    _count = 0;
  }

  bool Contains(const TCallback& callback) const {
    return callback && std::find(_list.begin(), _list.end(), callback) != _list.end();
  }

  // The number of live callbacks.
  int Count() const { return _count; }

  // Walks the slots as they are, empty ones included.
  const_iterator begin() const { return _list.begin(); }
  const_iterator end() const { return _list.end(); }

 protected:
  typename std::vector<TCallback>::iterator Find(const TCallback& callback) {
    return std::find(_list.begin(), _list.end(), callback);
  }
  // Drops the empty slots, keeping the order of the live ones.
  void Compact() {
    _list.erase(std::remove_if(_list.begin(), _list.end(), [](const TCallback& c) { return !c; }),
                _list.end());
  }

  std::vector<TCallback> _list;
  int _count = 0;
};

}  // namespace cubby::core
