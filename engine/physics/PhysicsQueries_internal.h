// Private detail of PhysicsWorld's queries shared by the two query paths: the layer-mask test,
// the answer of a ray, the Bullet callbacks (the grid path also uses them for the pairs it has no
// exact test for), the push-out loop, and the Bullet reference queries that
// PhysicsSettings::bulletQueries selects. Included only from engine/physics.
#pragma once

#include "engine/physics/PhysicsWorld_internal.h"

namespace cubby::physics_detail {

inline bool OnMask(LayerMask mask, int layer) { return (mask >> layer & 1u) != 0; }

// A sweep ignores a surface whose normal does not face the motion by more than this (cosine),
// so that a capsule resting against a wall can slide along or off it.
inline constexpr float kFacingEpsilon = 1e-3f;

struct RayAnswer {
  int index = -1;
  float distance = 0.0f;
  Vec3 normal{};
};

// Collects the first hit of a Bullet convex sweep, skipping surfaces the motion leaves.
struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
  SweepCallback(const WorldState* i, btVector3 from, btVector3 to, LayerMask m, uint32_t self)
      : ClosestConvexResultCallback(from, to),
        impl(i),
        mask(m),
        selfIndex(self),
        motion((to - from).normalized()) {}
  const WorldState* impl;
  LayerMask mask;
  uint32_t selfIndex;
  btVector3 motion;
  int hitIndex = -1;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const ColliderRecord* r = impl->RecordOf(obj);
    if (!r || !r->enabled || r->desc.isTrigger) return false;
    if (static_cast<uint32_t>(obj->getUserIndex()) == selfIndex) return false;
    return OnMask(mask, r->desc.layer);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r,
                           bool normalInWorldSpace) override {
    btVector3 n = normalInWorldSpace
                      ? r.m_hitNormalLocal
                      : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (n.dot(motion) >= -kFacingEpsilon) return m_closestHitFraction;
    if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_hitNormalWorld = n;
    m_hitCollisionObject = r.m_hitCollisionObject;
    hitIndex = r.m_hitCollisionObject->getUserIndex();
    return r.m_hitFraction;
  }
};

// Keeps the deepest contact of a Bullet contact test and the push that resolves it.
struct DeepestCallback : btCollisionWorld::ContactResultCallback {
  const WorldState* impl = nullptr;
  const btCollisionObject* query = nullptr;
  LayerMask mask = kAllLayers;
  uint32_t selfIndex = 0xffffffffu;
  float deepest = -1e-4f;
  btVector3 push{0, 0, 0};
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const ColliderRecord* r = impl->RecordOf(obj);
    if (!r || !r->enabled || r->desc.isTrigger) return false;
    if (static_cast<uint32_t>(obj->getUserIndex()) == selfIndex) return false;
    return OnMask(mask, r->desc.layer);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    float d = cp.getDistance();
    if (d >= deepest) return 0;
    deepest = d;
    // Positions on A and B are the two surfaces' deepest points; moving the query from its
    // point to the other's separates the two.
    bool queryIsA = a->getCollisionObject() == query;
    btVector3 onQuery = queryIsA ? cp.getPositionWorldOnA() : cp.getPositionWorldOnB();
    btVector3 onOther = queryIsA ? cp.getPositionWorldOnB() : cp.getPositionWorldOnA();
    push = onOther - onQuery;
    return 0;
  }
};

// Moves a capsule centre out of what it overlaps in up to `iterations` steps: deepest(c, cb)
// fills cb with the deepest contact of the capsule at c. Returns the total push.
template <typename F>
Vec3 PushOut(Vec3 centre, int iterations, F&& deepest) {
  Vec3 total{};
  for (int it = 0; it < iterations; ++it) {
    const Vec3 c = centre + total;
    DeepestCallback cb;
    deepest(c, cb);
    if (cb.deepest >= -1e-4f) break;
    Vec3 p = FromBt(cb.push);
    float len = p.Length();
    if (len < 1e-6f) break;
    // A hair more than the depth, so that the next sweep starts outside.
    total += p / len * (len + 1e-3f);
  }
  return total;
}

// The reference queries: Bullet's own world queries over every collider as its own shape.
RayAnswer BulletRaycast(const WorldState& impl, Vec3 origin, Vec3 dir, float length, LayerMask mask,
                        bool triggers);
bool BulletSweepCapsule(const WorldState& impl, Vec3 start, Vec3 end, float radius,
                        float halfSegment, LayerMask mask, uint32_t self,
                        PhysicsWorld::SweepHit* hit);
Vec3 BulletComputePenetration(const WorldState& impl, Vec3 centre, float radius, float halfSegment,
                              LayerMask mask, uint32_t self, int iterations);

}  // namespace cubby::physics_detail
