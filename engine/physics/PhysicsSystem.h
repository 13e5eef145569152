// The physics of one World (one per world, made on first use): the PhysicsWorld holding every
// enabled collider component, the sync of their poses from transforms, and the trigger step on the
// FixedStep phase, which calls OnTriggerEnter/OnTriggerExit on every component of both objects
// (and of the objects of their attached rigid bodies).
//
// Colliders follow their transforms at each physics step and before the first query of each
// frame; a transform moved later in the same frame is seen after SyncTransforms() (character
// controllers update their own capsule at once). A change of an object's layer is seen by the
// next query at once: a character caught or freed mid-frame changes what later queries of that
// frame may find.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/WorldSystem.h"

namespace cubby {

class Collider;
class World;

class PhysicsSystem : public WorldSystem<PhysicsSystem> {
 public:
  explicit PhysicsSystem(World& world);
  ~PhysicsSystem();


  PhysicsWorld& physics() { return physics_; }

  // Brings every collider up to date with its transform, layer and rigid body now.
  void SyncTransforms();
  // Syncs unless already done in this frame, and brings layers up to date when an object's layer
  // changed since (what queries call).
  void SyncIfStale();
  // One physics step: sync, recompute the trigger pairs and deliver their callbacks. Run by the
  // FixedStep hook; tests may call it directly.
  void Step();

  // The component behind a collider id, or nullptr.
  Collider* ColliderOf(ColliderId id) const;

 private:
  friend class Collider;
  void Register(Collider& c);
  void Unregister(Collider& c);
  void Deliver(Collider& self, Collider& other, bool enter);

  PhysicsWorld physics_;
  std::vector<Collider*> colliders_;
  int64_t syncedFrame_ = -1;
  uint64_t syncedLayerChanges_ = 0;
  bool stale_ = true;
};

}  // namespace cubby
