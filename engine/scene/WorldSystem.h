// The base every per-world service derives from: the world it belongs to, its frame hooks
// (removed again when the service goes) and the one way to reach it, X::Of(world), which is
// world.Service<X>().
//
//   class TweenSystem : public WorldSystem<TweenSystem> {
//    public:
//     explicit TweenSystem(World& world) : WorldSystem(world) {
//       AddHook(Phase::Animate, [this] { Update(...); });
//     }
//   };
#pragma once

#include <functional>
#include <vector>

#include "engine/scene/World.h"

namespace cubby {

template <typename Derived>
class WorldSystem {
 public:
  WorldSystem(const WorldSystem&) = delete;
  WorldSystem& operator=(const WorldSystem&) = delete;

  // The service of world, made on first use (or the one provided).
  static Derived& Of(World& world) { return world.Service<Derived>(); }

  World& world() const { return world_; }

 protected:
  explicit WorldSystem(World& world) : world_(world) {}
  ~WorldSystem() {
    for (int id : hooks_) world_.RemovePhaseHook(id);
  }

  // Runs fn at phase every frame (see World::AddPhaseHook) until the service is destroyed.
  void AddHook(Phase phase, std::function<void()> fn, int order = 0) {
    hooks_.push_back(world_.AddPhaseHook(phase, std::move(fn), order));
  }

  World& world_;

 private:
  std::vector<int> hooks_;
};

}  // namespace cubby
