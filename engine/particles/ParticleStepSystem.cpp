// Registration of enabled particle systems and their per-frame step.
#include "engine/particles/ParticleStepSystem.h"

#include <algorithm>

#include "engine/particles/ParticleSystem.h"
#include "engine/scene/World.h"

namespace cubby {

ParticleStepSystem::ParticleStepSystem(World& world) : WorldSystem(world) {
  AddHook(Phase::Animate, [this] { Step(world_.time().deltaTime); });
}

ParticleStepSystem::~ParticleStepSystem() = default;

void ParticleStepSystem::Add(ParticleSystem* system) {
  if (std::find(systems_.begin(), systems_.end(), system) == systems_.end())
    systems_.push_back(system);
}

void ParticleStepSystem::Remove(ParticleSystem* system) {
  auto it = std::find(systems_.begin(), systems_.end(), system);
  if (it == systems_.end()) return;
  if (stepping_)
    *it = nullptr;  // compacted after the step, so the loop's indices stay valid
  else
    systems_.erase(it);
}

void ParticleStepSystem::Step(float dt) {
  stepping_ = true;
  // Systems added during the step (an effect spawned by another's callback) wait a frame.
  size_t n = systems_.size();
  for (size_t i = 0; i < n; ++i)
    if (systems_[i]) systems_[i]->Simulate(dt);
  stepping_ = false;
  std::erase(systems_, nullptr);
}

int ParticleStepSystem::systemCount() const {
  return static_cast<int>(std::count_if(systems_.begin(), systems_.end(),
                                        [](ParticleSystem* s) { return s != nullptr; }));
}

}  // namespace cubby
