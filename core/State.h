// The base of every state a StateManager switches between.
#pragma once

#include "core/Injectable.h"

namespace cubby::core {

// A state is injected before each entry, then initialised; leaving it disposes it. A state made by
// class is kept by its manager and re-entered as the same object, so fields that Initialize()
// does not reset keep their values from the previous visit. Concrete states declare themselves
// with CUBBY_INJECTABLE(ThisState, BaseState, marked fields...).
class State : public Injectable {
 public:
  // Entering: called after injection, each time the state becomes current.
  virtual void Initialize() = 0;
  // Leaving: called when another state becomes current or the manager is disposed.
  virtual void Dispose() = 0;
};

}  // namespace cubby::core
