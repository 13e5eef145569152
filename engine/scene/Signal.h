// Typed events: a Signal<Args...> calls its subscribers with the event's values, in the order
// they subscribed. A manager exposes its events as Signal members; a screen subscribes and keeps
// the Subscription it gets back, which unsubscribes when it is destroyed.
//
//   Signal<int> coinsChanged;                           // in the manager
//   Subscription s = coinsChanged.Subscribe([this](int coins) { Show(coins); });  // the screen
//   coinsChanged.Emit(12);
//
// Dispatch is safe against changes made by the subscribers themselves: one that subscribes during
// an Emit is first called by the next Emit; one that is unsubscribed (or whose Subscription is
// destroyed, say with its component) during an Emit is not called from then on, even by the Emit
// under way; an Emit from inside a subscriber runs a nested dispatch with the same rules; the
// signal itself may be destroyed by a subscriber, which ends the dispatch. A Subscription may
// outlive its signal. An exception from a subscriber leaves the Emit (the rest are not called)
// and the signal stays usable. Not thread-safe: events belong to the main loop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace cubby {

namespace signal_detail {
// What a Subscription points back to: the part of a signal that can remove a subscriber.
struct Detacher {
  virtual ~Detacher() = default;
  virtual void Detach(uint64_t id) = 0;
};
}  // namespace signal_detail

// One subscriber's hold on a signal: unsubscribes on destruction or Reset. Movable, not copyable.
class Subscription {
 public:
  Subscription() = default;
  Subscription(std::weak_ptr<signal_detail::Detacher> signal, uint64_t id)
      : signal_(std::move(signal)), id_(id) {}
  Subscription(Subscription&& other) noexcept
      : signal_(std::move(other.signal_)), id_(std::exchange(other.id_, 0)) {}
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      Reset();
      signal_ = std::move(other.signal_);
      id_ = std::exchange(other.id_, 0);
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { Reset(); }

  // Unsubscribes now (nothing when already done or the signal is gone).
  void Reset() {
    if (auto s = signal_.lock()) s->Detach(id_);
    signal_.reset();
    id_ = 0;
  }
  // True while subscribed to a signal that still exists.
  bool active() const { return id_ != 0 && !signal_.expired(); }

 private:
  std::weak_ptr<signal_detail::Detacher> signal_;
  uint64_t id_ = 0;
};

template <typename... Args>
class Signal {
 public:
  using Handler = std::function<void(Args...)>;

  Signal() : state_(std::make_shared<State>()) {}
  ~Signal() { state_->closed = true; }
  Signal(const Signal&) = delete;
  Signal& operator=(const Signal&) = delete;

  // Adds handler after the present subscribers. Keep the Subscription: dropping it unsubscribes.
  [[nodiscard]] Subscription Subscribe(Handler handler) {
    const uint64_t id = ++state_->lastId;
    state_->slots.push_back(std::make_unique<Slot>(Slot{id, std::move(handler), true}));
    ++state_->live;
    return Subscription(state_, id);
  }

  // Calls every present subscriber with the values, in subscription order.
  void Emit(Args... args) {
    // Held for the dispatch: a subscriber may destroy the signal.
    std::shared_ptr<State> state = state_;
    Dispatching guard{*state};
    const size_t count = state->slots.size();
    for (size_t i = 0; i < count && !state->closed; ++i) {
      // Slots never move or go during a dispatch (removals are swept afterwards), so the handler
      // stays where it is while it runs even if it subscribes or unsubscribes others.
      Slot& slot = *state->slots[i];
      if (slot.live) slot.handler(args...);
    }
  }

  size_t subscriberCount() const { return state_->live; }

 private:
  struct Slot {
    uint64_t id;
    Handler handler;
    bool live;
  };
  struct State : signal_detail::Detacher {
    std::vector<std::unique_ptr<Slot>> slots;
    uint64_t lastId = 0;
    size_t live = 0;
    int depth = 0;  // dispatches under way
    bool dirty = false;
    bool closed = false;  // the signal was destroyed: a dispatch under way stops
    void Detach(uint64_t id) override {
      for (auto& s : slots)
        if (s->id == id && s->live) {
          s->live = false;
          --live;
          dirty = true;
          break;
        }
      Sweep();
    }
    void Sweep() {
      if (depth > 0 || !dirty) return;
      std::erase_if(slots, [](const std::unique_ptr<Slot>& s) { return !s->live; });
      dirty = false;
    }
  };
  struct Dispatching {
    State& state;
    explicit Dispatching(State& s) : state(s) { ++state.depth; }
    ~Dispatching() {
      --state.depth;
      state.Sweep();
    }
  };

  std::shared_ptr<State> state_;
};

}  // namespace cubby
