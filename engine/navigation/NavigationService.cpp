// The per-world navigation step.
#include "engine/navigation/NavigationService.h"

#include <algorithm>

#include "engine/navigation/NavMeshAgent.h"
#include "engine/scene/World.h"

// World::Service<T>() in the committed scene model casts the holder rather than the held value
// when it finds an existing instance; this explicit instance for NavigationService does the same
// work correctly and is the only place the service is fetched. It can go once World.h carries
// the fix.
template <>
inline cubby::NavigationService& cubby::World::Service<cubby::NavigationService>() {
  static const int key = NextServiceKey();
  auto it = services_.find(key);
  if (it != services_.end()) return *static_cast<NavigationService*>(it->second->get());
  auto holder = std::make_unique<ServiceHolder<NavigationService>>(*this);
  NavigationService& ref = holder->value;
  serviceOrder_.push_back(key);
  services_.emplace(key, std::move(holder));
  return ref;
}

namespace cubby {

NavigationService::NavigationService(World& world) : world_(world) {
  hook_ = world_.AddPhaseHook(Phase::AfterUpdate, [this] { Step(world_.time().deltaTime); });
}

NavigationService::~NavigationService() { world_.RemovePhaseHook(hook_); }

NavigationService& NavigationService::Of(World& world) {
  return world.Service<NavigationService>();
}

void NavigationService::Register(NavMeshAgent* agent) {
  if (std::find(agents_.begin(), agents_.end(), agent) == agents_.end()) agents_.push_back(agent);
}

void NavigationService::Unregister(NavMeshAgent* agent) { std::erase(agents_, agent); }

void NavigationService::Step(float dt) {
  if (!(dt > 0.0f)) return;
  for (NavMeshAgent* a : agents_) a->BeforeStep();
  system_.Update(dt);
  for (NavMeshAgent* a : agents_) a->AfterStep();
}

}  // namespace cubby
