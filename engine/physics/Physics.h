// Physics queries and layer switches of a World: each call takes the world first (a component
// passes world()); the forms without one act on World::Current() (engine code and tests). Each
// query first brings colliders up to date with their transforms if this frame has not done so
// yet (see PhysicsSystem).
#pragma once

#include <vector>

#include "engine/physics/PhysicsTypes.h"

namespace cubby {

class Collider;
class Transform;
class World;

// One hit of a ray or segment cast.
struct RaycastHit {
  float distance = 0.0f;
  Vec3 point{};
  Vec3 normal{};
  Collider* collider = nullptr;
  Transform* transform() const;
};

namespace Physics {

// The first hit within maxDistance along direction on the layers in mask. A ray does not hit a
// collider that contains its origin.
bool Raycast(World& world, Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance,
             LayerMask mask = kAllLayers, TriggerQuery triggers = TriggerQuery::UseGlobal);
bool Raycast(World& world, Vec3 origin, Vec3 direction, float maxDistance,
             LayerMask mask = kAllLayers, TriggerQuery triggers = TriggerQuery::UseGlobal);
// The first hit on the segment from start to end.
bool Linecast(World& world, Vec3 start, Vec3 end, RaycastHit& hit, LayerMask mask = kAllLayers,
              TriggerQuery triggers = TriggerQuery::UseGlobal);
bool Linecast(World& world, Vec3 start, Vec3 end, LayerMask mask = kAllLayers,
              TriggerQuery triggers = TriggerQuery::UseGlobal);
// Every collider touching the sphere or the rotated box, in a stable order.
std::vector<Collider*> OverlapSphere(World& world, Vec3 center, float radius,
                                     LayerMask mask = kAllLayers,
                                     TriggerQuery triggers = TriggerQuery::UseGlobal);
std::vector<Collider*> OverlapBox(World& world, Vec3 center, Vec3 halfExtents, Quat rotation = {},
                                  LayerMask mask = kAllLayers,
                                  TriggerQuery triggers = TriggerQuery::UseGlobal);
bool CheckSphere(World& world, Vec3 center, float radius, LayerMask mask = kAllLayers,
                 TriggerQuery triggers = TriggerQuery::UseGlobal);

// Layer-wide collision switches of the world (symmetric, exact to switch back).
void IgnoreLayerCollision(World& world, int a, int b, bool ignore = true);
bool GetIgnoreLayerCollision(World& world, int a, int b);
// Whether queries hit triggers when they pass TriggerQuery::UseGlobal.
void SetQueriesHitTriggers(World& world, bool hit);
// Brings every collider up to date with its transform now.
void SyncTransforms(World& world);

// The same calls on World::Current().
bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance,
             LayerMask mask = kAllLayers, TriggerQuery triggers = TriggerQuery::UseGlobal);
bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask = kAllLayers,
             TriggerQuery triggers = TriggerQuery::UseGlobal);
bool Linecast(Vec3 start, Vec3 end, RaycastHit& hit, LayerMask mask = kAllLayers,
              TriggerQuery triggers = TriggerQuery::UseGlobal);
bool Linecast(Vec3 start, Vec3 end, LayerMask mask = kAllLayers,
              TriggerQuery triggers = TriggerQuery::UseGlobal);
std::vector<Collider*> OverlapSphere(Vec3 center, float radius, LayerMask mask = kAllLayers,
                                     TriggerQuery triggers = TriggerQuery::UseGlobal);
std::vector<Collider*> OverlapBox(Vec3 center, Vec3 halfExtents, Quat rotation = {},
                                  LayerMask mask = kAllLayers,
                                  TriggerQuery triggers = TriggerQuery::UseGlobal);
bool CheckSphere(Vec3 center, float radius, LayerMask mask = kAllLayers,
                 TriggerQuery triggers = TriggerQuery::UseGlobal);

void IgnoreLayerCollision(int a, int b, bool ignore = true);
bool GetIgnoreLayerCollision(int a, int b);
void SetQueriesHitTriggers(bool hit);
void SyncTransforms();

}  // namespace Physics
}  // namespace cubby
