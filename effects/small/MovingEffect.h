// MovingEffect: the puff of smoke when a hider starts to run.
#pragma once

#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace cubby::effects {

class MovingEffect : public Component {
 public:
  Ref<ParticleSystem> particleSmoke;

  // Called by the hider when it starts to move: plays the smoke (nothing when unset).
  void OnStartMove() {
    if (particleSmoke) particleSmoke->Play();
  }
};

}  // namespace cubby::effects
