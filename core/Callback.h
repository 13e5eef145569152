// A bound function of zero to four arguments whose equality is "same method on the same target",
// so that a subscriber can unsubscribe with a freshly built callback.
#pragma once

#include <cassert>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace cubby::core {

// Callback<Args...> calls one function with Args. Three kinds:
//  - a member function bound to an object (Bind(&obj, &Class::Method) or Callback(&obj,
//  &Class::Method)):
//    equal to every other callback binding the same member function to the same object;
//  - a free function pointer: equal to every callback of the same function;
//  - any other callable (a lambda, a functor): stored once on the heap when the callback is made;
//    copies of that callback are equal to each other, a callback made separately from an identical
//    lambda is not.
// A default-constructed callback is empty (tests false) and must not be called.
// Calling never allocates. Copying is cheap (a reference count for the third kind only).
template <class... Args>
class Callback {
  static_assert(sizeof...(Args) <= 4, "callbacks take at most four arguments");

 public:
  Callback() = default;

  // Binds method to target; target may be of a class derived from the method's class.
  template <class T, class C, class = std::enable_if_t<std::is_base_of_v<C, T>>>
  Callback(T* target, void (C::*method)(Args...)) {
    InitMember(static_cast<C*>(target), method);
  }
  template <class T, class C, class = std::enable_if_t<std::is_base_of_v<C, T>>>
  Callback(const T* target, void (C::*method)(Args...) const) {
    InitMember(static_cast<const C*>(target), method);
  }

  Callback(void (*function)(Args...)) {  // NOLINT: implicit on purpose, like a plain function
    assert(function && "Callback made from a null function pointer");
    thunk_ = &CallFree;
    ::new (static_cast<void*>(method_))(void (*)(Args...))(function);
  }

  template <class F, class D = std::decay_t<F>,
            class = std::enable_if_t<!std::is_same_v<D, Callback> && !std::is_pointer_v<D> &&
                                     std::is_invocable_v<D&, Args...>>>
  Callback(F&& callable) {  // NOLINT: implicit so lambdas can be passed where a Callback is taken
    owned_ = std::make_shared<D>(std::forward<F>(callable));
    target_ = owned_.get();
    thunk_ = &CallOwned<D>;
  }

  explicit operator bool() const { return thunk_ != nullptr; }

  // Calls the bound function. The callback must not be empty.
  void operator()(Args... args) const {
    assert(thunk_ && "an empty Callback was called; test it first or use SafeInvoke");
    thunk_(*this, std::forward<Args>(args)...);
  }

  friend bool operator==(const Callback& a, const Callback& b) {
    return a.thunk_ == b.thunk_ && a.target_ == b.target_ &&
           std::memcmp(a.method_, b.method_, sizeof a.method_) == 0;
  }

  // The object a member callback is bound to, or the stored callable; null for free functions.
  const void* Target() const { return target_; }

 private:
  using Thunk = void (*)(const Callback&, Args...);
  // Large enough for a pointer to a member function of a class with multiple inheritance.
  static constexpr std::size_t kMethodBytes = 2 * sizeof(void*);

  template <class C, class M>
  void InitMember(C* target, M method) {
    static_assert(sizeof(M) <= kMethodBytes, "member function pointer too large for Callback");
    assert(target && "Callback bound to a null object");
    assert(method && "Callback bound to a null member function");
    target_ = target;
    ::new (static_cast<void*>(method_)) M(method);
    thunk_ = &CallMember<std::remove_const_t<C>, M>;
  }

  // The target and method are copied to locals before the call, so the call stays valid even
  // when the callee empties or moves the slot that holds this callback.
  template <class C, class M>
  static void CallMember(const Callback& self, Args... args) {
    C* target = static_cast<C*>(const_cast<void*>(self.target_));
    const M method = *std::launder(reinterpret_cast<const M*>(self.method_));
    // GCC cannot see that the virtual-dispatch branch of a member-function-pointer call is not
    // taken for a non-virtual method and warns that the target's first word is read uninitialised.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
    (target->*method)(std::forward<Args>(args)...);
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
  }
  static void CallFree(const Callback& self, Args... args) {
    using Function = void (*)(Args...);
    const Function function = *std::launder(reinterpret_cast<const Function*>(self.method_));
    function(std::forward<Args>(args)...);
  }
  // Holds a reference for the duration of the call: a callable that unsubscribes itself would
  // otherwise be destroyed while it runs.
  template <class D>
  static void CallOwned(const Callback& self, Args... args) {
    std::shared_ptr<void> keep = self.owned_;
    (*static_cast<D*>(keep.get()))(std::forward<Args>(args)...);
  }

  Thunk thunk_ = nullptr;
  const void* target_ = nullptr;
  alignas(void*) unsigned char method_[kMethodBytes] = {};
  std::shared_ptr<void> owned_;
};

// Binds a member function to an object: Bind(this, &Hud::OnTick).
template <class T, class C, class... Args>
Callback<Args...> Bind(T* target, void (C::*method)(Args...)) {
  return Callback<Args...>(target, method);
}
template <class T, class C, class... Args>
Callback<Args...> Bind(const T* target, void (C::*method)(Args...) const) {
  return Callback<Args...>(target, method);
}

}  // namespace cubby::core
