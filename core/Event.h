// The subscribe/unsubscribe face of a listener list, so that an owner can publish an event
// without letting subscribers invoke or clear it.
#pragma once

#include "core/OneListener.h"

namespace cubby::core {

// Event<Args...> refers to a OneListener<Args...> owned by the same object; it lives exactly as
// long as that owner. Add and Remove have the listener's rules.
template <class... Args>
class Event {
 public:
  explicit Event(OneListener<Args...>& listener) : listener_(listener) {}
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  void Add(const Callback<Args...>& callback) { listener_.Add(callback); }
  void Remove(const Callback<Args...>& callback) { listener_.Remove(callback); }
  Event& operator+=(const Callback<Args...>& callback) {
    Add(callback);
    return *this;
  }
  Event& operator-=(const Callback<Args...>& callback) {
    Remove(callback);
    return *this;
  }

 private:
  OneListener<Args...>& listener_;
};

}  // namespace cubby::core
