// PhysicsWorld's queries. Rays, segments, capsule sweeps and push-outs run our own exact tests
// over the static grid and the loose colliders (Bullet only for the pairs we have no exact test
// for: a tilted box or capsule against the mover's upright capsule); with bulletQueries set they
// run Bullet's world queries instead (PhysicsQueriesBullet.cpp), the reference the tests compare
// against. Overlaps use our exact tests with Bullet's narrow phase for box against capsule.
#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/physics/PhysicsQueries_internal.h"
#include "engine/physics/PhysicsWorld.h"

namespace cubby {

using namespace physics_detail;

namespace {

constexpr float kMinExtent = 1e-4f;
// How far past its move the region reaches whose grid boxes a mover gathers and keeps for its
// next moves (PrepareCapsuleQueries).
constexpr float kGatherMargin = 0.25f;

Vec3 Abs(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
Vec3 Min(Vec3 a, Vec3 b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
Vec3 Max(Vec3 a, Vec3 b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }

// The box an upright capsule's centre must stay out of: box grown up and down by the capsule's
// half segment along its vertical axis (the capsule's radius is left to the rounded-box test).
OrientedBox Heightened(const OrientedBox& box, int verticalAxis, float halfSegment) {
  OrientedBox b = box;
  b.extent[verticalAxis] += halfSegment;
  return b;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Rays

namespace {

RayAnswer OwnRaycast(const WorldState& impl, Vec3 origin, Vec3 dir, float length, LayerMask mask,
                     bool triggers) {
  RayAnswer a;
  float best = length;
  StaticBoxGrid::RayHit gh;
  if (impl.grid.Raycast(origin, dir, length, mask, triggers, &gh)) {
    a.index = static_cast<int>(gh.owner);
    a.distance = best = gh.t;
    a.normal = gh.normal;
  }
  if ((impl.looseLayers & mask) == 0) return a;
  for (const WorldState::LooseEntry& e : impl.loose) {
    if ((e.layerBit & mask) == 0 || (!triggers && e.trigger)) continue;
    const uint32_t i = e.index;
    const ColliderRecord& r = impl.records[i];
    ContactResult c;
    Contact k;
    switch (r.world.kind) {
      case ShapeKind::Box:
        k = MovingPointBox(r.box, origin, dir, best, &c);
        break;
      case ShapeKind::Sphere:
        k = MovingPointSphere(r.world.center, r.world.radius, origin, dir, best, &c);
        break;
      default:
        k = MovingPointCapsule(r.segA, r.segB, r.world.radius, origin, dir, best, &c);
        break;
    }
    if (k != Contact::Hit || (a.index >= 0 && c.t >= best)) continue;
    a.index = static_cast<int>(i);
    a.distance = best = c.t;
    a.normal = c.normal;
  }
  return a;
}

}  // namespace

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, ColliderHit* hit,
                           LayerMask mask, TriggerQuery triggers) const {
  Vec3 dir = direction.Normalized();
  if (dir == Vec3{} || !(maxDistance >= 0.0f)) return false;
  const bool hitTriggers = impl_->HitsTriggers(triggers, queriesHitTriggers);
  RayAnswer a;
  if (impl_->settings.bulletQueries) {
    // Bullet needs a finite segment; a long one stands in for an unlimited ray.
    float length = std::isfinite(maxDistance) ? maxDistance : 1.0e6f;
    impl_->SyncBullet();
    a = BulletRaycast(*impl_, origin, dir, length, mask, hitTriggers);
  } else {
    impl_->EnsureLayout();
    a = OwnRaycast(*impl_, origin, dir, maxDistance, mask, hitTriggers);
  }
  if (a.index < 0) return false;
  if (hit) {
    const ColliderRecord& r = impl_->records[static_cast<size_t>(a.index)];
    hit->distance = a.distance;
    hit->point = origin + dir * a.distance;
    Vec3 n = a.normal;
    if (Vec3::Dot(n, dir) > 0) n = -n;
    hit->normal = n;
    hit->collider = impl_->IdOf(static_cast<uint32_t>(a.index));
    hit->user = r.desc.user;
  }
  return true;
}

bool PhysicsWorld::Linecast(Vec3 start, Vec3 end, ColliderHit* hit, LayerMask mask,
                            TriggerQuery triggers) const {
  Vec3 d = end - start;
  float len = d.Length();
  if (len <= kNormaliseEpsilon) return false;
  return Raycast(start, d / len, len, hit, mask, triggers);
}

// ---------------------------------------------------------------------------------------------
// Overlaps

namespace {

// Exact overlap tests for the common query/collider pairs; the rest go to Bullet's narrow phase.

bool SegmentNear(Vec3 a, Vec3 b, Vec3 p, float r) {
  Vec3 ab = b - a;
  float len2 = ab.SqrLength();
  float t = len2 > 0 ? Clamp(Vec3::Dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  return (a + ab * t - p).SqrLength() <= r * r;
}

Vec3 CapsuleAxis(const WorldShape& s) {
  Vec3 local = s.axis == 0 ? Vec3{s.halfSegment, 0, 0}
                           : (s.axis == 1 ? Vec3{0, s.halfSegment, 0} : Vec3{0, 0, s.halfSegment});
  return s.rotation * local;
}

bool SphereTouches(Vec3 c, float r, const WorldShape& s) {
  switch (s.kind) {
    case ShapeKind::Sphere:
      return (c - s.center).SqrLength() <= (r + s.radius) * (r + s.radius);
    case ShapeKind::Capsule: {
      Vec3 axis = CapsuleAxis(s);
      return SegmentNear(s.center - axis, s.center + axis, c, r + s.radius);
    }
    case ShapeKind::Box: {
      Vec3 local = s.rotation.Inverse() * (c - s.center);
      Vec3 q{Clamp(local.x, -s.halfExtents.x, s.halfExtents.x),
             Clamp(local.y, -s.halfExtents.y, s.halfExtents.y),
             Clamp(local.z, -s.halfExtents.z, s.halfExtents.z)};
      return (local - q).SqrLength() <= r * r;
    }
  }
  return false;
}

// Separating-axis test of two oriented boxes (the 15 axes).
bool BoxesTouch(Vec3 ca, Quat ra, Vec3 ha, Vec3 cb, Quat rb, Vec3 hb) {
  Vec3 A[3] = {ra * Vec3::Right(), ra * Vec3::Up(), ra * Vec3::Forward()};
  Vec3 B[3] = {rb * Vec3::Right(), rb * Vec3::Up(), rb * Vec3::Forward()};
  float ea[3] = {ha.x, ha.y, ha.z}, eb[3] = {hb.x, hb.y, hb.z};
  Vec3 d = cb - ca;
  auto separated = [&](Vec3 axis) {
    float len2 = axis.SqrLength();
    if (len2 < 1e-10f) return false;  // parallel edges: covered by the face axes
    float pa = 0, pb = 0;
    for (int i = 0; i < 3; ++i) {
      pa += ea[i] * std::fabs(Vec3::Dot(A[i], axis));
      pb += eb[i] * std::fabs(Vec3::Dot(B[i], axis));
    }
    return std::fabs(Vec3::Dot(d, axis)) > pa + pb + kTouchTolerance * std::sqrt(len2);
  };
  for (int i = 0; i < 3; ++i)
    if (separated(A[i]) || separated(B[i])) return false;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (separated(Vec3::Cross(A[i], B[j]))) return false;
  return true;
}

// Sorts what a query appended to out from first on by id; returns how many it appended.
int Sorted(std::vector<ColliderId>& out, size_t first) {
  std::sort(out.begin() + static_cast<long>(first), out.end());
  return static_cast<int>(out.size() - first);
}

struct PairCallback : btCollisionWorld::ContactResultCallback {
  bool touching = false;
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    if (cp.getDistance() <= kTouchTolerance) touching = true;
    return 0;
  }
};

// query: the Bullet object of the query shape; shape: the same as a WorldShape.

// Every candidate near the query shape (bounds lo..hi) that touches it, appended to out in id
// order. query is the same shape as a Bullet object, for the box-capsule pairs.
int CollectOverlaps(const WorldState& impl, btCollisionObject& query, const WorldShape& shape,
                    Vec3 lo, Vec3 hi, std::vector<ColliderId>& out, LayerMask mask, bool triggers) {
  const size_t first = out.size();
  auto consider = [&](uint32_t index) {
    const ColliderRecord& r = impl.records[index];
    bool touches;
    if (shape.kind == ShapeKind::Sphere) {
      touches = SphereTouches(shape.center, shape.radius, r.world);
    } else if (r.world.kind == ShapeKind::Box) {
      touches = BoxesTouch(shape.center, shape.rotation, shape.halfExtents, r.world.center,
                           r.world.rotation, r.world.halfExtents);
    } else if (r.world.kind == ShapeKind::Sphere) {
      touches = SphereTouches(r.world.center, r.world.radius, shape);
    } else {
      PairCallback cb;
      impl.world->contactPairTest(&query, r.object.get(), cb);
      touches = cb.touching;
    }
    if (touches) out.push_back(impl.IdOf(index));
  };
  // Bounds that touch within the tolerance still go to the exact test.
  const Vec3 pad{kTouchTolerance * 2, kTouchTolerance * 2, kTouchTolerance * 2};
  lo -= pad;
  hi += pad;
  impl.grid.ForEachOverlapping(lo, hi, mask, triggers,
                               [&](const StaticBoxGrid::Box& b) { consider(b.owner); });
  if ((impl.looseLayers & mask) == 0) return Sorted(out, first);
  for (const WorldState::LooseEntry& e : impl.loose) {
    if ((e.layerBit & mask) == 0 || (!triggers && e.trigger) || !e.Overlaps(lo, hi)) continue;
    consider(e.index);
  }
  return Sorted(out, first);
}

}  // namespace

int PhysicsWorld::OverlapSphere(Vec3 center, float radius, std::vector<ColliderId>& out,
                                LayerMask mask, TriggerQuery triggers) const {
  if (!(radius >= 0.0f) || !std::isfinite(radius)) return 0;
  impl_->EnsureLayout();
  btSphereShape sphere(std::max(radius, kMinExtent));
  btCollisionObject query;
  query.setCollisionShape(&sphere);
  query.setUserIndex2(kQueryObject);
  query.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  WorldShape shape;
  shape.kind = ShapeKind::Sphere;
  shape.center = center;
  shape.radius = std::max(radius, kMinExtent);
  Vec3 reach{shape.radius, shape.radius, shape.radius};
  return CollectOverlaps(*impl_, query, shape, center - reach, center + reach, out, mask,
                         impl_->HitsTriggers(triggers, queriesHitTriggers));
}

int PhysicsWorld::OverlapBox(Vec3 center, Vec3 halfExtents, Quat rotation,
                             std::vector<ColliderId>& out, LayerMask mask,
                             TriggerQuery triggers) const {
  Vec3 he = Abs(halfExtents);
  if (!std::isfinite(he.x) || !std::isfinite(he.y) || !std::isfinite(he.z)) return 0;
  impl_->EnsureLayout();
  he = {std::max(he.x, kMinExtent), std::max(he.y, kMinExtent), std::max(he.z, kMinExtent)};
  btBoxShape box(ToBt(he));
  btCollisionObject query;
  query.setCollisionShape(&box);
  query.setUserIndex2(kQueryObject);
  query.setWorldTransform(btTransform(ToBt(rotation.Normalized()), ToBt(center)));
  WorldShape shape;
  shape.kind = ShapeKind::Box;
  shape.center = center;
  shape.rotation = rotation.Normalized();
  shape.halfExtents = he;
  OrientedBox ob = MakeOrientedBox(center, shape.rotation, he);
  Vec3 reach{};
  for (int i = 0; i < 3; ++i) reach += Abs(ob.axis[i]) * ob.extent[i];
  return CollectOverlaps(*impl_, query, shape, center - reach, center + reach, out, mask,
                         impl_->HitsTriggers(triggers, queriesHitTriggers));
}

// ---------------------------------------------------------------------------------------------
// Capsule sweeps and push-out for the character mover

namespace physics_detail {

// Bullet's sweep of the mover's upright capsule against single colliders, for the pairs that
// have no exact test.
struct BulletPairSweep {
  BulletPairSweep(const WorldState& impl, Vec3 start, Vec3 end, float radius, float halfSegment,
                  LayerMask mask, uint32_t self)
      : capsule(radius, halfSegment * 2.0f),
        from(btQuaternion::getIdentity(), ToBt(start)),
        to(btQuaternion::getIdentity(), ToBt(end)),
        cb(&impl, from.getOrigin(), to.getOrigin(), mask, self) {}
  void Sweep(const ColliderRecord& r) {
    btCollisionWorld::objectQuerySingle(&capsule, from, to, r.object.get(),
                                        r.object->getCollisionShape(),
                                        r.object->getWorldTransform(), cb, 0.0f);
  }
  btCapsuleShape capsule;
  btTransform from, to;
  SweepCallback cb;
};

// The push-out's capsule as a Bullet object, for the pairs with no exact test.
struct BulletPushOutCapsule {
  BulletPushOutCapsule(float radius, float halfSegment) : capsule(radius, halfSegment * 2.0f) {
    object.setCollisionShape(&capsule);
    object.setUserIndex2(kQueryObject);
  }
  btCapsuleShape capsule;
  btCollisionObject object;
};

struct WorldState::QueryFallbacks {
  std::optional<BulletPairSweep> sweep;
  std::optional<BulletPushOutCapsule> pushOut;
};

void WorldState::QueryFallbacksDeleter::operator()(QueryFallbacks* f) const { delete f; }

WorldState::QueryFallbacks& WorldState::Fallbacks() {
  if (!fallbacks) fallbacks.reset(new QueryFallbacks);
  return *fallbacks;
}

}  // namespace physics_detail

namespace {

// Whether near (what PrepareCapsuleQueries gathered, when it holds the query over lo..hi) has
// nothing whose bounds overlap lo..hi: a sweep or push-out there meets nothing and can answer at
// once, as most of a mover's do. Always inlined: as a call it cost as much as the test itself.
[[gnu::always_inline]] inline bool NothingNear(const WorldState& impl,
                                               const WorldState::NearSolids* near, Vec3 lo,
                                               Vec3 hi) {
  if (!near) return false;
  if (impl.grid.AnyOverlappingAmong(near->boxes.data(), near->boxes.size(), lo, hi)) return false;
  for (uint32_t slot : near->loose)
    if (impl.loose[slot].Overlaps(lo, hi)) return false;
  return true;
}

// For every solid collider on mask other than self whose bounds overlap lo..hi, the grid's
// boxes first, then the loose colliders: box(shape, verticalAxis, slot) for a box, from the
// grid's own copy of its shape when it has one (so that the record is read only when the box
// needs Bullet), other(record, slot) for a sphere or capsule. near is what NearSolidsFor gave
// for the same query (null: search the grid and the loose list).
template <typename OnBox, typename OnOther>
void ForEachSolidNear(const WorldState& impl, const WorldState::NearSolids* near, Vec3 lo, Vec3 hi,
                      LayerMask mask, uint32_t self, OnBox&& box, OnOther&& other) {
  auto gridBox = [&](const StaticBoxGrid::Box& b) {
    if (b.owner != self) box(b.shape, int(b.verticalAxis), b.owner);
  };
  auto looseOne = [&](const WorldState::LooseEntry& e) {
    const ColliderRecord& r = impl.records[e.index];
    if (r.world.kind == ShapeKind::Box)
      box(r.box, r.verticalAxis, e.index);
    else
      other(r, e.index);
  };
  if (near) {
    impl.grid.ForEachOverlappingAmong(near->boxes.data(), near->boxes.size(), lo, hi, gridBox);
    for (uint32_t slot : near->loose) {
      const WorldState::LooseEntry& e = impl.loose[slot];
      if (e.Overlaps(lo, hi)) looseOne(e);
    }
    return;
  }
  impl.grid.ForEachOverlapping(lo, hi, mask, false, gridBox);
  if ((impl.looseLayers & mask) == 0) return;
  for (const WorldState::LooseEntry& e : impl.loose) {
    // The bounds first: they turn most entries away.
    if (!e.Overlaps(lo, hi) || (e.solidBit & mask) == 0 || e.index == self) continue;
    looseOne(e);
  }
}

}  // namespace

void PhysicsWorld::PrepareCapsuleQueries(Vec3 lo, Vec3 hi, LayerMask mask, ColliderId self) const {
  WorldState& im = *impl_;
  WorldState::NearSolids& n = im.near;
  n.changes = ~uint64_t{0};  // nothing gathered until the end
  if (im.settings.bulletQueries) return;
  im.EnsureLayout();
  n.mask = mask;
  n.self = self.valid() ? self.index : 0xffffffffu;
  n.lo = lo;
  n.hi = hi;
  n.boxes.clear();
  // The grid's boxes: from what this mover gathered before when that region holds this one,
  // else gathered afresh over this region grown by kGatherMargin (a mover walks a few steps in
  // it) and kept for the next moves.
  bool fromGathered = false;
  if (self.valid()) {
    WorldState::GatheredBoxes& g = im.GatheredFor(self, mask);
    const bool holds = g.gridBuild == im.gridBuilds && g.lo.x <= lo.x && g.lo.y <= lo.y &&
                       g.lo.z <= lo.z && g.hi.x >= hi.x && g.hi.y >= hi.y && g.hi.z >= hi.z;
    if (!holds) {
      const Vec3 margin{kGatherMargin, kGatherMargin, kGatherMargin};
      g.lo = lo - margin;
      g.hi = hi + margin;
      g.boxes.clear();
      im.grid.CollectOverlapping(g.lo, g.hi, mask, false, g.boxes);
      g.gridBuild = im.gridBuilds;
    }
    if (g.boxes.size() <= StaticBoxGrid::kMaxAmong) {
      n.boxes.assign(g.boxes.begin(), g.boxes.end());
      fromGathered = true;
    }
  }
  if (!fromGathered) im.grid.CollectOverlapping(lo, hi, mask, false, n.boxes);
  // More boxes than a query can order: the queries search the grid themselves.
  if (n.boxes.size() > StaticBoxGrid::kMaxAmong) return;
  n.loose.clear();
  if ((im.looseLayers & mask) != 0) {
    for (uint32_t slot = 0; slot < im.loose.size(); ++slot) {
      const WorldState::LooseEntry& e = im.loose[slot];
      if (e.Overlaps(lo, hi) && (e.solidBit & mask) != 0 && e.index != n.self)
        n.loose.push_back(slot);
    }
  }
  n.changes = im.changes;
}

bool PhysicsWorld::SweepCapsule(Vec3 start, Vec3 end, float radius, float height, LayerMask mask,
                                ColliderId self, SweepHit* hit) const {
  if ((end - start).SqrLength() < 1e-12f) return false;
  const uint32_t selfIndex = self.valid() ? self.index : 0xffffffffu;
  const float halfSegment = std::max(height * 0.5f - radius, 0.0f);
  if (impl_->settings.bulletQueries) {
    impl_->SyncBullet();
    return BulletSweepCapsule(*impl_, start, end, radius, halfSegment, mask, selfIndex, hit);
  }

  impl_->EnsureLayout();
  const Vec3 reach{radius, radius + halfSegment, radius};
  const Vec3 lo = Min(start, end) - reach, hi = Max(start, end) + reach;
  const WorldState::NearSolids* near = impl_->NearSolidsFor(lo, hi, mask, selfIndex);
  if (NothingNear(*impl_, near, lo, hi)) return false;
  const Vec3 motion = end - start;
  const Vec3 dir = motion.Normalized();
  const Vec3 up{0, halfSegment, 0};
  float best = 1.0f;
  int index = -1;
  Vec3 normal{};
  BulletPairSweep* fallback = nullptr;
  auto consider = [&](Contact k, const ContactResult& c, uint32_t owner) {
    if (k == Contact::Miss || Vec3::Dot(c.normal, dir) >= -kFacingEpsilon) return;
    if (index >= 0 && c.t >= best) return;
    best = c.t;
    index = static_cast<int>(owner);
    normal = c.normal;
  };
  // A pair with no exact test (tilted box, non-upright capsule): Bullet's sweep, whose shape and
  // callback are built on the first such pair only.
  auto bullet = [&](const ColliderRecord& r) {
    if (!fallback)
      fallback = &impl_->Fallbacks().sweep.emplace(*impl_, start, end, radius, halfSegment, mask,
                                                   selfIndex);
    fallback->Sweep(r);
  };
  ForEachSolidNear(
      *impl_, near, lo, hi, mask, selfIndex,
      [&](const OrientedBox& box, int verticalAxis, uint32_t owner) {
        if (verticalAxis < 0) return bullet(impl_->records[owner]);
        ContactResult c;
        OrientedBox tall = Heightened(box, verticalAxis, halfSegment);
        consider(MovingPointRoundedBox(tall, radius, start, motion, best, &c), c, owner);
      },
      [&](const ColliderRecord& r, uint32_t owner) {
        if (!r.upright) return bullet(r);
        // Two upright capsules touch when the moving centre reaches the capsule of both radii
        // around the other's axis grown by this one's.
        ContactResult c;
        consider(MovingPointCapsule(r.segA - up, r.segB + up, r.world.radius + radius, start,
                                    motion, best, &c),
                 c, owner);
      });
  if (fallback && fallback->cb.hitIndex >= 0 &&
      (index < 0 || fallback->cb.m_closestHitFraction < best)) {
    best = fallback->cb.m_closestHitFraction;
    index = fallback->cb.hitIndex;
    normal = FromBt(fallback->cb.m_hitNormalWorld).Normalized();
  }
  if (index < 0) return false;
  if (hit) {
    hit->fraction = best;
    hit->normal = normal;
    hit->collider = impl_->IdOf(static_cast<uint32_t>(index));
  }
  return true;
}

Vec3 PhysicsWorld::ComputePenetration(Vec3 centre, float radius, float height, LayerMask mask,
                                      ColliderId self, int iterations) const {
  const float halfSegment = std::max(height * 0.5f - radius, 0.0f);
  const uint32_t selfIndex = self.valid() ? self.index : 0xffffffffu;
  if (impl_->settings.bulletQueries) {
    impl_->SyncBullet();
    return BulletComputePenetration(*impl_, centre, radius, halfSegment, mask, selfIndex,
                                    iterations);
  }

  impl_->EnsureLayout();
  const Vec3 reach{radius, radius + halfSegment, radius};
  // Nothing near the capsule where it stands: no push, without the push-out's set-up.
  if (NothingNear(*impl_, impl_->NearSolidsFor(centre - reach, centre + reach, mask, selfIndex),
                  centre - reach, centre + reach))
    return {};
  // The capsule as a Bullet object, for the pairs with no exact test; built on the first one.
  BulletPushOutCapsule* query = nullptr;
  const Vec3 up{0, halfSegment, 0};
  return PushOut(centre, iterations, [&](Vec3 c, DeepestCallback& cb) {
    bool placed = false;
    cb.impl = impl_.get();
    cb.mask = mask;
    cb.selfIndex = selfIndex;
    auto bullet = [&](const ColliderRecord& r) {
      if (!query) query = &impl_->Fallbacks().pushOut.emplace(radius, halfSegment);
      if (!placed) {
        query->object.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(c)));
        cb.query = &query->object;
        placed = true;
      }
      impl_->world->contactPairTest(&query->object, r.object.get(), cb);
    };
    auto keep = [&](float depth, Vec3 push) {
      if (depth < cb.deepest) {
        cb.deepest = depth;
        cb.push = ToBt(push);
      }
    };
    ForEachSolidNear(
        *impl_, impl_->NearSolidsFor(c - reach, c + reach, mask, selfIndex), c - reach, c + reach,
        mask, selfIndex,
        [&](const OrientedBox& box, int verticalAxis, uint32_t owner) {
          if (verticalAxis < 0) return bullet(impl_->records[owner]);
          Vec3 push;
          const float depth =
              SphereBoxPenetration(Heightened(box, verticalAxis, halfSegment), c, radius, &push);
          keep(depth, push);
        },
        [&](const ColliderRecord& r, uint32_t) {
          if (!r.upright) return bullet(r);
          Vec3 push;
          const float depth =
              SphereCapsulePenetration(r.segA - up, r.segB + up, r.world.radius, c, radius, &push);
          keep(depth, push);
        });
  });
}

}  // namespace cubby
