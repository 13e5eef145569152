// The Physics functions: the current world's PhysicsSystem, hits turned into components.
#include "engine/physics/Physics.h"

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/scene/World.h"

namespace cubby {

Transform* RaycastHit::transform() const { return collider ? collider->transform() : nullptr; }

namespace Physics {
namespace {

PhysicsSystem& System() { return PhysicsSystem::Of(World::Current()); }

PhysicsSystem& SyncedSystem() {
  PhysicsSystem& s = System();
  s.SyncIfStale();
  return s;
}

void Fill(const ColliderHit& in, RaycastHit& out) {
  out.distance = in.distance;
  out.point = in.point;
  out.normal = in.normal;
  out.collider = static_cast<Collider*>(in.user);
}

std::vector<Collider*> ToColliders(PhysicsSystem& s, const std::vector<ColliderId>& ids) {
  std::vector<Collider*> out;
  out.reserve(ids.size());
  for (ColliderId id : ids)
    if (Collider* c = s.ColliderOf(id)) out.push_back(c);
  return out;
}

}  // namespace

bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, LayerMask mask,
             TriggerQuery triggers) {
  PhysicsSystem& s = SyncedSystem();
  ColliderHit h;
  if (!s.physics().Raycast(origin, direction, maxDistance, &h, mask, triggers)) return false;
  Fill(h, hit);
  return true;
}

bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask,
             TriggerQuery triggers) {
  return SyncedSystem().physics().Raycast(origin, direction, maxDistance, nullptr, mask, triggers);
}

bool Linecast(Vec3 start, Vec3 end, RaycastHit& hit, LayerMask mask, TriggerQuery triggers) {
  PhysicsSystem& s = SyncedSystem();
  ColliderHit h;
  if (!s.physics().Linecast(start, end, &h, mask, triggers)) return false;
  Fill(h, hit);
  return true;
}

bool Linecast(Vec3 start, Vec3 end, LayerMask mask, TriggerQuery triggers) {
  return SyncedSystem().physics().Linecast(start, end, nullptr, mask, triggers);
}

std::vector<Collider*> OverlapSphere(Vec3 center, float radius, LayerMask mask,
                                     TriggerQuery triggers) {
  PhysicsSystem& s = SyncedSystem();
  std::vector<ColliderId> ids;
  s.physics().OverlapSphere(center, radius, ids, mask, triggers);
  return ToColliders(s, ids);
}

std::vector<Collider*> OverlapBox(Vec3 center, Vec3 halfExtents, Quat rotation, LayerMask mask,
                                  TriggerQuery triggers) {
  PhysicsSystem& s = SyncedSystem();
  std::vector<ColliderId> ids;
  s.physics().OverlapBox(center, halfExtents, rotation, ids, mask, triggers);
  return ToColliders(s, ids);
}

bool CheckSphere(Vec3 center, float radius, LayerMask mask, TriggerQuery triggers) {
  std::vector<ColliderId> ids;
  return SyncedSystem().physics().OverlapSphere(center, radius, ids, mask, triggers) > 0;
}

void IgnoreLayerCollision(int a, int b, bool ignore) {
  System().physics().IgnoreLayerCollision(a, b, ignore);
}

bool GetIgnoreLayerCollision(int a, int b) {
  return System().physics().GetIgnoreLayerCollision(a, b);
}

void SetQueriesHitTriggers(bool hit) { System().physics().queriesHitTriggers = hit; }

void SyncTransforms() { System().SyncTransforms(); }

}  // namespace Physics
}  // namespace cubby
