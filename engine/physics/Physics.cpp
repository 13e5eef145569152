// The Physics functions: a world's PhysicsSystem, hits turned into components.
#include "engine/physics/Physics.h"

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/scene/World.h"

namespace cubby {

// Answers scene-level physics questions by finding the world's PhysicsSystem, running the query on
// its PhysicsWorld and turning the ids or user pointers that come back into Collider components.
// Queries go through SyncedSystem, so stale collider placements are refreshed before anything is
// tested, while the switches and SyncTransforms use System directly. The forms without a world
// forward to the ones that take it, with World::Current(). No state is kept here; it all belongs
// to the world's system.
Transform* RaycastHit::transform() const { return collider ? collider->transform() : nullptr; }

namespace Physics {
namespace {

PhysicsSystem& System(World& world) { return PhysicsSystem::Of(world); }

PhysicsSystem& SyncedSystem(World& world) {
  PhysicsSystem& s = System(world);
  // Queries test the physics world's own copies of the shapes, so this has to run before physics()
  // is queried, or a moved object could still be hit at its old place.
  s.SyncIfStale();
  return s;
}

void Fill(const ColliderHit& in, RaycastHit& out) {
  out.distance = in.distance;
  out.point = in.point;
  out.normal = in.normal;
  // The cast is unchecked: it relies on each collider having been added with its Collider as
  // desc.user.
  out.collider = static_cast<Collider*>(in.user);
}

std::vector<Collider*> ToColliders(PhysicsSystem& s, const std::vector<ColliderId>& ids) {
  std::vector<Collider*> out;
  out.reserve(ids.size());
  // Keeps the order of ids, which the overlap queries sort, and drops ids that have no component,
  // so the result can be shorter than ids.
  for (ColliderId id : ids)
    if (Collider* c = s.ColliderOf(id)) out.push_back(c);
  return out;
}

}  // namespace

bool Raycast(World& world, Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance,
             LayerMask mask, TriggerQuery triggers) {
  PhysicsSystem& s = SyncedSystem(world);
  ColliderHit h;
  // On a miss hit keeps its old contents. The direction is normalised inside, so (0, 0, 2) with
  // maxDistance 5 reaches 5 units, not 10; a zero direction or negative distance is a miss.
  if (!s.physics().Raycast(origin, direction, maxDistance, &h, mask, triggers)) return false;
  Fill(h, hit);
  return true;
}

bool Raycast(World& world, Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask,
             TriggerQuery triggers) {
  // Null skips filling in a hit; the search itself is the same.
  return SyncedSystem(world).physics().Raycast(origin, direction, maxDistance, nullptr, mask,
                                               triggers);
}

bool Linecast(World& world, Vec3 start, Vec3 end, RaycastHit& hit, LayerMask mask,
              TriggerQuery triggers) {
  PhysicsSystem& s = SyncedSystem(world);
  ColliderHit h;
  // The distance is in world units from start, not a fraction: a hit halfway along a segment of
  // length 4 reports 2.
  if (!s.physics().Linecast(start, end, &h, mask, triggers)) return false;
  Fill(h, hit);
  return true;
}

bool Linecast(World& world, Vec3 start, Vec3 end, LayerMask mask, TriggerQuery triggers) {
  return SyncedSystem(world).physics().Linecast(start, end, nullptr, mask, triggers);
}

std::vector<Collider*> OverlapSphere(World& world, Vec3 center, float radius, LayerMask mask,
                                     TriggerQuery triggers) {
  PhysicsSystem& s = SyncedSystem(world);
  std::vector<ColliderId> ids;
  // The query appends to ids; a negative or non-finite radius adds nothing, giving an empty
  // result.
  s.physics().OverlapSphere(center, radius, ids, mask, triggers);
  return ToColliders(s, ids);
}

std::vector<Collider*> OverlapBox(World& world, Vec3 center, Vec3 halfExtents, Quat rotation,
                                  LayerMask mask, TriggerQuery triggers) {
  PhysicsSystem& s = SyncedSystem(world);
  std::vector<ColliderId> ids;
  s.physics().OverlapBox(center, halfExtents, rotation, ids, mask, triggers);
  return ToColliders(s, ids);
}

bool CheckSphere(World& world, Vec3 center, float radius, LayerMask mask, TriggerQuery triggers) {
  std::vector<ColliderId> ids;
  // Counts ids without looking up their components.
  return SyncedSystem(world).physics().OverlapSphere(center, radius, ids, mask, triggers) > 0;
}

void IgnoreLayerCollision(World& world, int a, int b, bool ignore) {
  System(world).physics().IgnoreLayerCollision(a, b, ignore);
}

bool GetIgnoreLayerCollision(World& world, int a, int b) {
  return System(world).physics().GetIgnoreLayerCollision(a, b);
}

void SetQueriesHitTriggers(World& world, bool hit) {
  // Each query reads this flag when it runs, so a change applies from the next one.
  System(world).physics().queriesHitTriggers = hit;
}

void SyncTransforms(World& world) { System(world).SyncTransforms(); }

// The same on the current world.

bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, LayerMask mask,
             TriggerQuery triggers) {
  // The leading World selects the overload above, so this is not a recursive call.
  return Raycast(World::Current(), origin, direction, hit, maxDistance, mask, triggers);
}
bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask,
             TriggerQuery triggers) {
  return Raycast(World::Current(), origin, direction, maxDistance, mask, triggers);
}
bool Linecast(Vec3 start, Vec3 end, RaycastHit& hit, LayerMask mask, TriggerQuery triggers) {
  return Linecast(World::Current(), start, end, hit, mask, triggers);
}
bool Linecast(Vec3 start, Vec3 end, LayerMask mask, TriggerQuery triggers) {
  return Linecast(World::Current(), start, end, mask, triggers);
}
std::vector<Collider*> OverlapSphere(Vec3 center, float radius, LayerMask mask,
                                     TriggerQuery triggers) {
  return OverlapSphere(World::Current(), center, radius, mask, triggers);
}
std::vector<Collider*> OverlapBox(Vec3 center, Vec3 halfExtents, Quat rotation, LayerMask mask,
                                  TriggerQuery triggers) {
  return OverlapBox(World::Current(), center, halfExtents, rotation, mask, triggers);
}
bool CheckSphere(Vec3 center, float radius, LayerMask mask, TriggerQuery triggers) {
  return CheckSphere(World::Current(), center, radius, mask, triggers);
}
void IgnoreLayerCollision(int a, int b, bool ignore) {
  IgnoreLayerCollision(World::Current(), a, b, ignore);
}
bool GetIgnoreLayerCollision(int a, int b) {
  return GetIgnoreLayerCollision(World::Current(), a, b);
}
void SetQueriesHitTriggers(bool hit) { SetQueriesHitTriggers(World::Current(), hit); }
void SyncTransforms() { SyncTransforms(World::Current()); }

}  // namespace Physics
}  // namespace cubby
