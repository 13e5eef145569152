// Declares a per-world service type so that world.Service<T>() finds the existing instance.
//
// World::Service<T>() as written does not compile its look-up of an existing instance (it casts
// the holder instead of the held value). Until that is corrected in the scene module, each service
// of the input and UI modules gets its own complete definition of World::Service<T> (a template
// member defined for one T) that does the same work correctly: one T per world, made on first use
// as T(World&), destroyed with the world. Once World.h is fixed these definitions can simply be
// removed; callers do not change.
#pragma once

#include <memory>

#include "engine/scene/World.h"

#define CUBBY_WORLD_SERVICE(T)                                             \
  template <>                                                              \
  inline T& ::cubby::World::Service<T>() {                                 \
    static const int key = NextServiceKey();                               \
    auto it = services_.find(key);                                         \
    if (it != services_.end()) return *static_cast<T*>(it->second->get()); \
    auto holder = std::make_unique<ServiceHolder<T>>(*this);               \
    T& ref = holder->value;                                                \
    serviceOrder_.push_back(key);                                          \
    services_.emplace(key, std::move(holder));                             \
    return ref;                                                            \
  }
