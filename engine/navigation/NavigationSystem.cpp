// The per-world navigation step.
#include "engine/navigation/NavigationSystem.h"

#include <algorithm>

#include "engine/navigation/NavMeshAgent.h"
#include "engine/scene/World.h"

namespace cubby {

NavigationSystem::NavigationSystem(World& world) : WorldSystem(world) {
  // The lambda reads deltaTime when the phase runs, so each step gets that frame's time.
  AddHook(Phase::AfterUpdate, [this] { Step(world_.time().deltaTime); });
}

NavigationSystem::~NavigationSystem() = default;

void NavigationSystem::Register(NavMeshAgent* agent) {
  if (std::find(agents_.begin(), agents_.end(), agent) == agents_.end()) agents_.push_back(agent);
}

void NavigationSystem::Unregister(NavMeshAgent* agent) { std::erase(agents_, agent); }

void NavigationSystem::Step(float dt) {
  if (!(dt > 0.0f)) return;
  // Every agent's BeforeStep finishes before the single crowd update. Neither callback may
  // register or unregister an agent, as that would change agents_ under the loop.
  for (NavMeshAgent* a : agents_) a->BeforeStep();
  navMesh_.Update(dt);
  for (NavMeshAgent* a : agents_) a->AfterStep();
}

}  // namespace cubby
