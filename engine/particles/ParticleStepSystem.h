// The world's particle clock: steps every enabled ParticleSystem on the Animate phase.
#pragma once

#include <vector>

#include "engine/scene/WorldSystem.h"

namespace cubby {

class ParticleSystem;
class World;

// One per World (world.Service<ParticleStepSystem>()). Systems register while enabled; each frame
// the Animate hook simulates them with the frame's game time (so a timeScale of 0 freezes them).
class ParticleStepSystem : public WorldSystem<ParticleStepSystem> {
 public:
  explicit ParticleStepSystem(World& world);
  ~ParticleStepSystem();

  void Add(ParticleSystem* system);
  void Remove(ParticleSystem* system);
  // Simulates every registered system by dt (the hook calls it with the frame's deltaTime).
  void Step(float dt);
  int systemCount() const;

 private:
  std::vector<ParticleSystem*> systems_;  // null slots are removals during a step
  bool stepping_ = false;
};

}  // namespace cubby
