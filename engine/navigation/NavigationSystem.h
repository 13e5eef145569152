// The navigation system of one World and its frame step: after the components' updates it
// advances the crowd and moves every enabled NavMeshAgent's transform to its agent.
#pragma once

#include <vector>

#include "engine/navigation/NavMeshWorld.h"
#include "engine/scene/WorldSystem.h"

namespace cubby {

class World;
class NavMeshAgent;

class NavigationSystem : public WorldSystem<NavigationSystem> {
 public:
  // Made by the World on first use (World::Service); hooks itself into the AfterUpdate phase.
  explicit NavigationSystem(World& world);
  ~NavigationSystem();


  NavMeshWorld& navMesh() { return navMesh_; }

  // Called by NavMeshAgent on enable and disable.
  void Register(NavMeshAgent* agent);
  void Unregister(NavMeshAgent* agent);

  // One frame: transforms moved by other code warp their agents, the crowd advances by the
  // frame's game time, and the agents' positions (and rotations where updateRotation is on)
  // are copied to their transforms.
  void Step(float dt);

 private:
  NavMeshWorld navMesh_;
  std::vector<NavMeshAgent*> agents_;
};

}  // namespace cubby
