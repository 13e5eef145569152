// The per-world navigation step.
#include "engine/navigation/NavigationService.h"

#include <algorithm>

#include "engine/navigation/NavMeshAgent.h"
#include "engine/scene/World.h"

namespace cubby {

// The hook's lambda captures this, so the destructor has to remove it through hook_.
NavigationService::NavigationService(World& world) : world_(world) {
  hook_ = world_.AddPhaseHook(Phase::AfterUpdate, [this] { Step(world_.time().deltaTime); });
}

NavigationService::~NavigationService() { world_.RemovePhaseHook(hook_); }

NavigationService& NavigationService::Of(World& world) {
  return world.Service<NavigationService>();
}

void NavigationService::Register(NavMeshAgent* agent) {
  // A second entry would run the agent's BeforeStep and AfterStep twice a frame.
  if (std::find(agents_.begin(), agents_.end(), agent) == agents_.end()) agents_.push_back(agent);
}

void NavigationService::Unregister(NavMeshAgent* agent) { std::erase(agents_, agent); }

void NavigationService::Step(float dt) {
  // Written as a negation so that a NaN step is refused along with zero and negative ones.
  if (!(dt > 0.0f)) return;
  for (NavMeshAgent* a : agents_) a->BeforeStep();
  system_.Update(dt);
  for (NavMeshAgent* a : agents_) a->AfterStep();
}

}  // namespace cubby
