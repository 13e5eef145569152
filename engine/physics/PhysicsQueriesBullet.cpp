// PhysicsWorld's reference queries (PhysicsSettings::bulletQueries): rays, capsule sweeps and
// push-outs answered by Bullet's world queries, every collider its own Bullet shape. The tests
// and benchmarks compare our own query path against these.
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "engine/physics/PhysicsQueries_internal.h"

namespace cubby::physics_detail {

namespace {

// Bullet asks needsCollision about each candidate object, then passes hits on the accepted ones to
// addSingleResult. hitIndex stays -1 until a hit is taken, which is how BulletRaycast recognises a
// miss.
struct RayCallback : btCollisionWorld::RayResultCallback {
  const WorldState* impl = nullptr;
  LayerMask mask = kAllLayers;
  bool triggers = true;
  Vec3 origin{};
  int hitIndex = -1;
  btVector3 normal{0, 0, 0};

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const ColliderRecord* r = impl->RecordOf(obj);
    if (!r || !r->enabled || !OnMask(mask, r->desc.layer)) return false;
    return triggers || !r->desc.isTrigger;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    const btCollisionObject* obj = r.m_collisionObject;
    int index = obj->getUserIndex();
    // A shape containing the origin is not hit.
    if (Contains(impl->records[static_cast<size_t>(index)].world, origin))
      return m_closestHitFraction;
    // No comparison is needed, because Bullet reports only hits nearer than m_closestHitFraction.
    // Lowering it here clips the rest of the ray, while the early return above leaves it as it
    // was, so shapes behind the skipped one can still be hit.
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = obj;
    hitIndex = index;
    normal = normalInWorldSpace ? r.m_hitNormalLocal
                                : obj->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
  }
};

}  // namespace

RayAnswer BulletRaycast(const WorldState& impl, Vec3 origin, Vec3 dir, float length, LayerMask mask,
                        bool triggers) {
  RayCallback cb;
  cb.impl = &impl;
  cb.mask = mask;
  cb.triggers = triggers;
  cb.origin = origin;
  // Casts against convex shapes with GJK instead of Bullet's default subsimplex caster.
  cb.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  impl.world->rayTest(ToBt(origin), ToBt(origin + dir * length), cb);
  RayAnswer a;
  if (cb.hitIndex < 0) return a;
  a.index = cb.hitIndex;
  // The fraction runs along the segment from origin to origin + dir * length, so this is a world
  // distance only for a unit dir: fraction 0.25 of length 8 gives 2.
  a.distance = cb.m_closestHitFraction * length;
  a.normal = FromBt(cb.normal).Normalized();
  return a;
}

bool BulletSweepCapsule(const WorldState& impl, Vec3 start, Vec3 end, float radius,
                        float halfSegment, LayerMask mask, uint32_t self,
                        PhysicsWorld::SweepHit* hit) {
  // Bullet takes the full distance between the cap centres: radius 0.4 and halfSegment 0.5 give a
  // segment of 1.0 and a total height of 1.8 along Y.
  btCapsuleShape capsule(radius, halfSegment * 2.0f);
  const btTransform from(btQuaternion::getIdentity(), ToBt(start));
  const btTransform to(btQuaternion::getIdentity(), ToBt(end));
  SweepCallback cb(&impl, from.getOrigin(), to.getOrigin(), mask, self);
  impl.world->convexSweepTest(&capsule, from, to, cb, 0.0f);
  if (cb.hitIndex < 0) return false;
  // The caller may pass null to learn only whether something blocks the way; on a miss *hit is
  // left untouched.
  if (hit) {
    hit->fraction = cb.m_closestHitFraction;
    hit->normal = FromBt(cb.m_hitNormalWorld).Normalized();
    hit->collider = impl.IdOf(static_cast<uint32_t>(cb.hitIndex));
  }
  return true;
}

Vec3 BulletComputePenetration(const WorldState& impl, Vec3 centre, float radius, float halfSegment,
                              LayerMask mask, uint32_t self, int iterations) {
  btCapsuleShape capsule(radius, halfSegment * 2.0f);
  btCollisionObject query;
  query.setCollisionShape(&capsule);
  query.setUserIndex2(kQueryObject);
  // PushOut makes a fresh callback for each step, so its fields are set again every time. cb.query
  // lets the callback tell which side of a contact is the capsule, and so which way to push.
  return PushOut(centre, iterations, [&](Vec3 c, DeepestCallback& cb) {
    query.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(c)));
    cb.impl = &impl;
    cb.query = &query;
    cb.mask = mask;
    cb.selfIndex = self;
    impl.world->contactTest(&query, cb);
  });
}

}  // namespace cubby::physics_detail
