// An ordered chain of callbacks called one after another, for one-off events.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "core/Callback.h"

namespace cubby::core {

// MulticastCallback<Args...>: empty (tests false) when nothing is subscribed. Invoke calls every
// subscriber in subscription order. The chain is immutable while it is called: subscribing or
// unsubscribing inside a call builds a new chain that takes effect from the next Invoke, and the
// running pass finishes over the chain it started with. Not for per-frame events: changing the
// chain allocates (use OneListener there).
template <class... Args>
class MulticastCallback {
 public:
  using CallbackType = Callback<Args...>;

  MulticastCallback() = default;
  MulticastCallback(CallbackType callback) { Add(std::move(callback)); }  // NOLINT: implicit

  // Appends callback (an empty one is ignored). The same callback may be subscribed twice.
  void Add(CallbackType callback) {
    if (!callback) return;
    auto next = chain_ ? std::make_shared<Chain>(*chain_) : std::make_shared<Chain>();
    next->push_back(std::move(callback));
    chain_ = std::move(next);
  }
  // Removes the last subscription equal to callback; nothing when there is none.
  void Remove(const CallbackType& callback) {
    if (!chain_) return;
    auto it = std::find(chain_->rbegin(), chain_->rend(), callback);
    if (it == chain_->rend()) return;
    auto next = std::make_shared<Chain>(*chain_);
    next->erase(next->begin() + (std::distance(it, chain_->rend()) - 1));
    chain_ = next->empty() ? nullptr : std::move(next);
  }
  void Clear() { chain_.reset(); }

  MulticastCallback& operator+=(CallbackType callback) {
    Add(std::move(callback));
    return *this;
  }
  MulticastCallback& operator-=(const CallbackType& callback) {
    Remove(callback);
    return *this;
  }

  explicit operator bool() const { return chain_ != nullptr; }
  int Count() const { return chain_ ? static_cast<int>(chain_->size()) : 0; }

  // Calls every subscriber in order; a subscriber's exception stops the pass and propagates.
  void Invoke(Args... args) const {
    std::shared_ptr<const Chain> chain = chain_;  // keeps this pass's chain alive
    if (!chain) return;
    for (const CallbackType& callback : *chain) callback(args...);
  }
  void operator()(Args... args) const { Invoke(std::forward<Args>(args)...); }

 private:
  using Chain = std::vector<CallbackType>;
  std::shared_ptr<const Chain> chain_;
};

}  // namespace cubby::core
