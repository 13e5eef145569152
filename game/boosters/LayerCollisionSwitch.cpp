// LayerCollisionSwitch: one layer pair ignored for a while.
#include "game/boosters/LayerCollisionSwitch.h"

#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"

namespace cubby::game {

// Saves the pair's current setting, then ignores the pair until Restore, which the destructor also
// calls.
LayerCollisionSwitch::LayerCollisionSwitch(World& world, int layerA, int layerB)
    : world_(&world), a_(layerA), b_(layerB) {
  // A layer outside 0 to kLayerCount - 1 leaves the switch inactive, so Restore touches nothing.
  if (a_ < 0 || a_ >= kLayerCount || b_ < 0 || b_ >= kLayerCount) return;
  // A pair that was already ignored must stay ignored afterwards.
  wasIgnored_ = Physics::GetIgnoreLayerCollision(world, a_, b_);
  Physics::IgnoreLayerCollision(world, a_, b_, true);
  active_ = true;
}

void LayerCollisionSwitch::Restore() {
  if (!active_) return;
  active_ = false;
  if (PhysicsSystem* physics = world_->FindService<PhysicsSystem>())
    physics->physics().IgnoreLayerCollision(a_, b_, wasIgnored_);
}

}  // namespace cubby::game
