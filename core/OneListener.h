// The listener list that can be invoked: OneListener<> up to OneListener<T1, T2, T3, T4>.
#pragma once

#include <cstddef>

#include "core/BaseOneListener.h"
#include "core/Callback.h"

namespace cubby::core {

// OneListener<Args...> calls its subscribers with Args. Re-entrancy rules of Invoke:
//  - a callback added during a pass is not called in that pass;
//  - a callback removed during a pass before its turn is not called in that pass;
//  - RemoveAll during a pass ends the pass;
//  - a callback that throws ends the pass and the exception reaches the caller of Invoke; the
//    slots emptied so far are compacted by a later complete pass.
// Invoke neither allocates nor copies the list.
template <class... Args>
class OneListener : public BaseOneListener<Callback<Args...>> {
  static_assert(sizeof...(Args) <= 4, "listener callbacks take at most four arguments");
  using Base = BaseOneListener<Callback<Args...>>;

 public:
  void Invoke(Args... args) {
    if (this->_count == 0) return;
    const std::size_t n = this->_list.size();
    // The bound is re-read every step: a callback may shrink the list (RemoveAll) or grow it.
    for (std::size_t i = 0; i < n && i < this->_list.size(); ++i) {
      const Callback<Args...>& callback = this->_list[i];
      if (callback) callback(args...);
    }
    if (static_cast<std::size_t>(this->_count) != this->_list.size()) this->Compact();
  }
};

}  // namespace cubby::core
