// SafeInvoke: calls an optional callback, optionally turning its failure into a handler call.
#pragma once

#include <exception>
#include <type_traits>

#include "core/Callback.h"

namespace cubby::core {

// The handler of a failed callback: receives whatever the callback threw.
using ExceptionHandler = Callback<std::exception_ptr>;

// Every overload does nothing when the callback is empty. Without a handler a callback's
// exception propagates; with a handler, any exception is passed to the handler and SafeInvoke
// returns normally (an empty handler swallows it). Arguments are not deduced from them, so that
// they convert to the callback's parameter types.
struct ActionExtentions {
  static void SafeInvoke(const Callback<>& callback) {
    if (callback) callback();
  }
  template <class T1>
  static void SafeInvoke(const Callback<T1>& callback, std::type_identity_t<T1> a1) {
    if (callback) callback(std::forward<T1>(a1));
  }
  template <class T1, class T2>
  static void SafeInvoke(const Callback<T1, T2>& callback, std::type_identity_t<T1> a1,
                         std::type_identity_t<T2> a2) {
    if (callback) callback(std::forward<T1>(a1), std::forward<T2>(a2));
  }
  template <class T1, class T2, class T3>
  static void SafeInvoke(const Callback<T1, T2, T3>& callback, std::type_identity_t<T1> a1,
                         std::type_identity_t<T2> a2, std::type_identity_t<T3> a3) {
    if (callback) callback(std::forward<T1>(a1), std::forward<T2>(a2), std::forward<T3>(a3));
  }
  template <class T1, class T2, class T3, class T4>
  static void SafeInvoke(const Callback<T1, T2, T3, T4>& callback, std::type_identity_t<T1> a1,
                         std::type_identity_t<T2> a2, std::type_identity_t<T3> a3,
                         std::type_identity_t<T4> a4) {
    if (callback) {
      callback(std::forward<T1>(a1), std::forward<T2>(a2), std::forward<T3>(a3),
               std::forward<T4>(a4));
    }
  }

  static void SafeInvoke(const Callback<>& callback, const ExceptionHandler& onError) {
    if (!callback) return;
    try {
      callback();
    } catch (...) {
      Report(onError);
    }
  }
  template <class T1>
  static void SafeInvoke(const Callback<T1>& callback, std::type_identity_t<T1> a1,
                         const ExceptionHandler& onError) {
    if (!callback) return;
    try {
      callback(std::forward<T1>(a1));
    } catch (...) {
      Report(onError);
    }
  }
  template <class T1, class T2>
  static void SafeInvoke(const Callback<T1, T2>& callback, std::type_identity_t<T1> a1,
                         std::type_identity_t<T2> a2, const ExceptionHandler& onError) {
    if (!callback) return;
    try {
      callback(std::forward<T1>(a1), std::forward<T2>(a2));
    } catch (...) {
      Report(onError);
    }
  }
  template <class T1, class T2, class T3>
  static void SafeInvoke(const Callback<T1, T2, T3>& callback, std::type_identity_t<T1> a1,
                         std::type_identity_t<T2> a2, std::type_identity_t<T3> a3,
                         const ExceptionHandler& onError) {
    if (!callback) return;
    try {
      callback(std::forward<T1>(a1), std::forward<T2>(a2), std::forward<T3>(a3));
    } catch (...) {
      Report(onError);
    }
  }

 private:
  // Called inside the catch block, so current_exception is the callback's failure.
  static void Report(const ExceptionHandler& onError) {
    if (onError) onError(std::current_exception());
  }
};

}  // namespace cubby::core
