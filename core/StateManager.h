// Switches between states: creates states by class, injects, initialises and disposes them, and
// announces every change through CHANGE_STATE.
#pragma once

#include <cassert>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>

#include "core/Event.h"
#include "core/Injectable.h"
#include "core/Injector.h"
#include "core/Log.h"
#include "core/OneListener.h"
#include "core/State.h"

namespace cubby::core {

// StateManager<T>: T derives from State. The manager's _injector is a marked field, so the manager
// must itself be injected (Injector::Inject or Context::ApplyInstall) before its first switch.
// Not copyable: CHANGE_STATE refers to the manager's own listener list.
template <class T>
class StateManager : public Injectable {
  static_assert(std::is_base_of_v<State, T>, "StateManager<T> needs T derived from State");

 public:
  CUBBY_INJECTABLE(StateManager, Injectable, &StateManager::_injector)

  StateManager() { _statesMap.reserve(10); }
  StateManager(const StateManager&) = delete;
  StateManager& operator=(const StateManager&) = delete;
  virtual ~StateManager() = default;

  // Called with the newest current state after every change.
  Event<T*> CHANGE_STATE{_onChangeState};

  // The current state, or null before the first switch and after Dispose.
  virtual T* Current() const { return _state; }

  // Injects state and makes it current. The caller owns state and keeps it alive while it is
  // current; it is not remembered by class.
  void SwitchToState(T* state) {
    assert(state && "SwitchToState given a null state; use Dispose() to leave the current one");
    RequireInjector();
    _injector->Inject(state);
    Current(state);
  }

  // Makes the manager's own S current: made with S's default constructor on first use and kept
  // for the manager's lifetime, then injected again and initialised again on every switch.
  template <class S>
  void SwitchToState() {
    static_assert(std::is_base_of_v<T, S>, "SwitchToState<S> needs S derived from the state type");
    static_assert(std::is_default_constructible_v<S>,
                  "states made by class need a default constructor");
    RequireInjector();
    std::unique_ptr<T>& slot = _statesMap[KeyOf<S>()];
    if (!slot) slot = std::make_unique<S>();
    T* state = slot.get();
    assert(state->ConcreteKey() == KeyOf<S>() &&
           "a state class lacks its own CUBBY_INJECTABLE(Class, Base, ...) declaration");
    _injector->Inject(state);
    Current(state);
  }

  // Disposes the current state, if any, and leaves no state current. Kept states and the
  // subscribers remain.
  virtual void Dispose() {
    if (_state) _state->Dispose();
    _state = nullptr;
  }

 protected:
  // Leaves the current state and enters state. When state's Initialize() itself switches, that
  // nested switch completes first and both announcements carry the newest state. Exceptions from
  // a state or a subscriber propagate.
  virtual void Current(T* state) {
    assert(state && "Current is only ever set to a state; Dispose() leaves the current one");
    if (_state) _state->Dispose();
    _state = state;
    Log::Info("Change state " + std::string(ShortTypeName(state->ConcreteName())));
    _state->Initialize();
    _onChangeState.Invoke(_state);
  }

 private:
  void RequireInjector() const {
    assert(_injector &&
           "StateManager switched before it was injected; install it and ApplyInstall first");
  }

  OneListener<T*> _onChangeState;
  Injector* _injector = nullptr;
  std::unordered_map<TypeKey, std::unique_ptr<T>> _statesMap;
  T* _state = nullptr;
};

}  // namespace cubby::core
