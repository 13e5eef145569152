// The per-world owner of running tweens: world.Service<TweenSystem>(). It plays them every
// frame in the Animate phase (game time, or real time for independent-update tweens) and removes
// them when they complete, are killed or their linked object is destroyed.
#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/tween/Tween.h"
#include "engine/scene/WorldSystem.h"

namespace cubby {

class World;

class TweenSystem : public WorldSystem<TweenSystem> {
 public:
  explicit TweenSystem(World& world);
  ~TweenSystem();

  // Takes ownership of a new tween; it plays from the next Animate phase.
  TweenHandle Add(std::shared_ptr<Tween> tween);

  // Advances every playing tween by scaledDt (or unscaledDt for independent ones). The Animate
  // hook calls this; tests and tools may call it directly. Tweens created during the update
  // first play on the next one.
  void Update(float scaledDt, float unscaledDt);

  // Kills every tween grouped under target; with complete they first jump to their end and fire
  // OnComplete. Returns how many were killed. Tweens inside a sequence belong to the sequence.
  int Kill(const void* target, bool complete = false);
  int KillById(std::string_view id, bool complete = false);
  int KillAll(bool complete = false);
  bool IsTweening(const void* target) const;
  // Tweens alive at top level (sequences count once).
  int ActiveCount() const;

 private:
  friend class Sequence;
  // Kills (or completes) every live, unnested tween that match accepts, among those alive when
  // the sweep starts; returns how many.
  int KillWhere(const std::function<bool(const Tween&)>& match, bool complete);
  int updating_ = 0;
  std::vector<std::shared_ptr<Tween>> tweens_;
};

}  // namespace cubby
