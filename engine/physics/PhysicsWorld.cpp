// PhysicsWorld on btCollisionWorld: collider records, merged static meshes for rays, queries with
// our own filtering (layer masks, triggers, the matrix) and the trigger pair step.
#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>

#include "engine/log/Log.h"
#include "engine/physics/PhysicsWorld_internal.h"

namespace cubby {

using namespace physics_detail;

namespace {

constexpr float kMinExtent = 1e-4f;
// Contacts closer than this count as touching for overlaps and triggers.
constexpr float kTouchTolerance = 1e-4f;

float SafeSize(float v, const char* what) {
  if (!std::isfinite(v) || v < 0.0f) {
    Log::Warning(std::string("collider ") + what + " is negative or not a number; using " +
                 std::to_string(kMinExtent));
    return kMinExtent;
  }
  return std::max(v, kMinExtent);
}

Vec3 Abs(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

btTransform ShapeTransform(const WorldShape& s) {
  return btTransform(ToBt(s.rotation), ToBt(s.center));
}

bool PoseIsFinite(const Pose& p) {
  auto ok = [](float f) { return std::isfinite(f); };
  return ok(p.position.x) && ok(p.position.y) && ok(p.position.z) && ok(p.rotation.x) &&
         ok(p.rotation.y) && ok(p.rotation.z) && ok(p.rotation.w) && ok(p.scale.x) &&
         ok(p.scale.y) && ok(p.scale.z);
}

}  // namespace

namespace physics_detail {

WorldShape ComputeWorldShape(const ColliderDesc& desc, const Pose& pose) {
  WorldShape s;
  s.kind = desc.shape;
  Vec3 scale = Abs(pose.scale);
  s.rotation = pose.rotation.Normalized();
  s.center = pose.position + s.rotation * Vec3::Scale(pose.scale, desc.center);
  switch (desc.shape) {
    case ShapeKind::Box: {
      Vec3 size{SafeSize(desc.size.x, "size"), SafeSize(desc.size.y, "size"),
                SafeSize(desc.size.z, "size")};
      Vec3 he = Vec3::Scale(size, scale) * 0.5f;
      s.halfExtents = {std::max(he.x, kMinExtent), std::max(he.y, kMinExtent),
                       std::max(he.z, kMinExtent)};
      break;
    }
    case ShapeKind::Sphere:
      s.radius = std::max(SafeSize(desc.radius, "radius") * std::max({scale.x, scale.y, scale.z}),
                          kMinExtent);
      break;
    case ShapeKind::Capsule: {
      int axis = desc.direction >= 0 && desc.direction <= 2 ? desc.direction : 1;
      if (axis != desc.direction)
        Log::Warning("capsule direction " + std::to_string(desc.direction) +
                     " is not 0, 1 or 2; using y");
      float across = axis == 0
                         ? std::max(scale.y, scale.z)
                         : (axis == 1 ? std::max(scale.x, scale.z) : std::max(scale.x, scale.y));
      float along = scale[axis];
      s.axis = axis;
      s.radius = std::max(SafeSize(desc.radius, "radius") * across, kMinExtent);
      float height = SafeSize(desc.height, "height") * along;
      s.halfSegment = std::max(height * 0.5f - s.radius, 0.0f);
      break;
    }
  }
  return s;
}

std::unique_ptr<btCollisionShape> MakeShape(const WorldShape& s) {
  switch (s.kind) {
    case ShapeKind::Box:
      return std::make_unique<btBoxShape>(ToBt(s.halfExtents));
    case ShapeKind::Sphere:
      return std::make_unique<btSphereShape>(s.radius);
    case ShapeKind::Capsule:
      if (s.axis == 0) return std::make_unique<btCapsuleShapeX>(s.radius, s.halfSegment * 2.0f);
      if (s.axis == 2) return std::make_unique<btCapsuleShapeZ>(s.radius, s.halfSegment * 2.0f);
      return std::make_unique<btCapsuleShape>(s.radius, s.halfSegment * 2.0f);
  }
  return nullptr;
}

bool Contains(const WorldShape& s, Vec3 p) {
  Vec3 local = s.rotation.Inverse() * (p - s.center);
  switch (s.kind) {
    case ShapeKind::Box:
      return std::fabs(local.x) <= s.halfExtents.x && std::fabs(local.y) <= s.halfExtents.y &&
             std::fabs(local.z) <= s.halfExtents.z;
    case ShapeKind::Sphere:
      return local.SqrLength() <= s.radius * s.radius;
    case ShapeKind::Capsule: {
      float along = Clamp(local[s.axis], -s.halfSegment, s.halfSegment);
      Vec3 axisPoint =
          s.axis == 0 ? Vec3{along, 0, 0} : (s.axis == 1 ? Vec3{0, along, 0} : Vec3{0, 0, along});
      return (local - axisPoint).SqrLength() <= s.radius * s.radius;
    }
  }
  return false;
}

}  // namespace physics_detail

// ---------------------------------------------------------------------------------------------

struct physics_detail::WorldState {
  explicit WorldState(PhysicsSettings s) : settings(s) {
    // No pair cache: pairs are never simulated, and every query runs its own narrow phase.
    broadphase = std::make_unique<btDbvtBroadphase>(&nullPairs);
    dispatcher = std::make_unique<btCollisionDispatcher>(&config);
    world = std::make_unique<btCollisionWorld>(dispatcher.get(), broadphase.get(), &config);
  }
  ~WorldState() {
    for (auto& m : meshes) world->removeCollisionObject(m.object.get());
    for (auto& r : records)
      if (r.alive) world->removeCollisionObject(r.object.get());
  }

  PhysicsSettings settings;
  btDefaultCollisionConfiguration config;
  btNullPairCache nullPairs;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btCollisionWorld> world;

  std::vector<ColliderRecord> records;
  std::vector<uint32_t> freeSlots;
  std::vector<MergedMesh> meshes;
  bool meshesDirty = false;

  std::vector<std::pair<ColliderId, ColliderId>> pairs;  // sorted
  std::vector<TriggerEvent> events;

  ColliderRecord* Find(ColliderId id) {
    if (id.index >= records.size()) return nullptr;
    ColliderRecord& r = records[id.index];
    return r.alive && r.generation == id.generation ? &r : nullptr;
  }
  const ColliderRecord* Find(ColliderId id) const {
    return const_cast<WorldState*>(this)->Find(id);
  }
  ColliderId IdOf(uint32_t index) const { return {index, records[index].generation}; }

  const ColliderRecord* RecordOf(const btCollisionObject* obj) const {
    if (obj->getUserIndex2() != kColliderObject) return nullptr;
    int i = obj->getUserIndex();
    if (i < 0 || static_cast<size_t>(i) >= records.size()) return nullptr;
    const ColliderRecord& r = records[static_cast<size_t>(i)];
    return r.alive ? &r : nullptr;
  }

  bool HitsTriggers(TriggerQuery q, bool global) const {
    return q == TriggerQuery::Collide || (q == TriggerQuery::UseGlobal && global);
  }

  // Rebuilds the shape and Bullet object state after the description or pose changed.
  void Refresh(ColliderRecord& r, bool forceShape) {
    WorldShape s = ComputeWorldShape(r.desc, r.pose);
    bool shapeChanged = forceShape || !r.shape || s.kind != r.world.kind ||
                        s.halfExtents != r.world.halfExtents || s.radius != r.world.radius ||
                        s.halfSegment != r.world.halfSegment || s.axis != r.world.axis;
    r.world = s;
    if (shapeChanged) {
      r.shape = MakeShape(s);
      r.object->setCollisionShape(r.shape.get());
    }
    r.object->setWorldTransform(ShapeTransform(s));
    // Bounds are not refreshed by Bullet when nothing simulates; do it now.
    if (r.object->getBroadphaseHandle()) world->updateSingleAabb(r.object.get());
  }

  void DropPairsOf(uint32_t index) {
    std::erase_if(pairs,
                  [&](const auto& p) { return p.first.index == index || p.second.index == index; });
  }

  void RebuildMeshes();
};

void physics_detail::WorldState::RebuildMeshes() {
  meshesDirty = false;
  for (auto& m : meshes) world->removeCollisionObject(m.object.get());
  meshes.clear();
  for (auto& r : records) r.mergedMesh = -1;
  if (!settings.mergeStaticBoxes) return;

  // One mesh per (layer, trigger) so that masks and the trigger flag filter whole meshes.
  auto meshFor = [&](int layer, bool trigger) -> int {
    for (size_t i = 0; i < meshes.size(); ++i)
      if (meshes[i].layer == layer && meshes[i].trigger == trigger) return static_cast<int>(i);
    MergedMesh m;
    m.layer = layer;
    m.trigger = trigger;
    m.triangles = std::make_unique<btTriangleMesh>();
    meshes.push_back(std::move(m));
    return static_cast<int>(meshes.size() - 1);
  };

  for (uint32_t i = 0; i < records.size(); ++i) {
    ColliderRecord& r = records[i];
    if (!r.Mergeable()) continue;
    int mi = meshFor(r.desc.layer, r.desc.isTrigger);
    MergedMesh& m = meshes[static_cast<size_t>(mi)];
    r.mergedMesh = mi;
    const WorldShape& s = r.world;
    Vec3 axes[3] = {s.rotation * Vec3{s.halfExtents.x, 0, 0},
                    s.rotation * Vec3{0, s.halfExtents.y, 0},
                    s.rotation * Vec3{0, 0, s.halfExtents.z}};
    // Two triangles per face, wound so that their normal points out of the box: rays filter
    // back faces, so a ray starting inside a box does not hit it, as with a single box shape.
    for (int a = 0; a < 3; ++a) {
      Vec3 u = axes[(a + 1) % 3], v = axes[(a + 2) % 3];
      for (float side : {-1.0f, 1.0f}) {
        Vec3 fc = s.center + axes[a] * side;
        Vec3 c[4] = {fc - u - v, fc + u - v, fc + u + v, fc - u + v};
        Vec3 outward = axes[a] * side;
        bool flip = Vec3::Dot(Vec3::Cross(c[1] - c[0], c[2] - c[0]), outward) < 0;
        auto add = [&](Vec3 p0, Vec3 p1, Vec3 p2) {
          if (flip) std::swap(p1, p2);
          m.triangles->addTriangle(ToBt(p0), ToBt(p1), ToBt(p2), false);
          m.owners.push_back(i);
        };
        add(c[0], c[1], c[2]);
        add(c[0], c[2], c[3]);
      }
    }
  }
  for (size_t mi = 0; mi < meshes.size(); ++mi) {
    MergedMesh& m = meshes[mi];
    m.shape = std::make_unique<btBvhTriangleMeshShape>(m.triangles.get(), true, true);
    m.object = std::make_unique<btCollisionObject>();
    m.object->setCollisionShape(m.shape.get());
    m.object->setUserIndex(static_cast<int>(mi));
    m.object->setUserIndex2(kMergedMesh);
    m.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    world->addCollisionObject(m.object.get(), btBroadphaseProxy::StaticFilter,
                              btBroadphaseProxy::AllFilter);
  }
}

// ---------------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(PhysicsSettings settings)
    : impl_(std::make_unique<physics_detail::WorldState>(settings)) {}
PhysicsWorld::~PhysicsWorld() = default;

ColliderId PhysicsWorld::AddCollider(const ColliderDesc& desc, const Pose& pose) {
  uint32_t index;
  if (!impl_->freeSlots.empty()) {
    index = impl_->freeSlots.back();
    impl_->freeSlots.pop_back();
  } else {
    index = static_cast<uint32_t>(impl_->records.size());
    impl_->records.emplace_back();
  }
  ColliderRecord& r = impl_->records[index];
  r.desc = desc;
  if (desc.layer < 0 || desc.layer >= kLayerCount) {
    Log::Warning("collider layer " + std::to_string(desc.layer) + " out of range; using Default");
    r.desc.layer = Layer::Default;
  }
  r.pose = PoseIsFinite(pose) ? pose : Pose{};
  if (!PoseIsFinite(pose)) Log::Warning("collider pose is not finite; placed at the origin");
  r.alive = true;
  r.enabled = true;
  r.moving = false;
  r.everMoved = false;
  r.mergedMesh = -1;
  r.object = std::make_unique<btCollisionObject>();
  r.object->setUserIndex(static_cast<int>(index));
  r.object->setUserIndex2(kColliderObject);
  impl_->Refresh(r, true);
  // Added after the shape exists so that the broadphase gets the right bounds.
  impl_->world->addCollisionObject(r.object.get(), btBroadphaseProxy::DefaultFilter,
                                   btBroadphaseProxy::AllFilter);
  if (r.Mergeable()) impl_->meshesDirty = true;
  return impl_->IdOf(index);
}

void PhysicsWorld::RemoveCollider(ColliderId id) {
  ColliderRecord* r = impl_->Find(id);
  if (!r) return;
  if (r->mergedMesh >= 0 || r->Mergeable()) impl_->meshesDirty = true;
  impl_->world->removeCollisionObject(r->object.get());
  r->object.reset();
  r->shape.reset();
  r->alive = false;
  r->mergedMesh = -1;
  r->generation = r->generation + 1 == 0 ? 1 : r->generation + 1;
  impl_->DropPairsOf(id.index);
  impl_->freeSlots.push_back(id.index);
}

bool PhysicsWorld::IsValid(ColliderId id) const { return impl_->Find(id) != nullptr; }

const ColliderDesc* PhysicsWorld::Describe(ColliderId id) const {
  const ColliderRecord* r = impl_->Find(id);
  return r ? &r->desc : nullptr;
}

const Pose* PhysicsWorld::PoseOf(ColliderId id) const {
  const ColliderRecord* r = impl_->Find(id);
  return r ? &r->pose : nullptr;
}

void PhysicsWorld::SetPose(ColliderId id, const Pose& pose) {
  ColliderRecord* r = impl_->Find(id);
  if (!r) return;
  if (!PoseIsFinite(pose)) {
    Log::Warning("collider pose is not finite; the collider stays where it was");
    return;
  }
  bool same = r->pose.position == pose.position && r->pose.rotation == pose.rotation &&
              r->pose.scale == pose.scale;
  if (same) return;
  if (r->mergedMesh >= 0 || r->Mergeable()) impl_->meshesDirty = true;
  r->everMoved = true;
  r->pose = pose;
  impl_->Refresh(*r, false);
}

void PhysicsWorld::SetDesc(ColliderId id, const ColliderDesc& desc) {
  ColliderRecord* r = impl_->Find(id);
  if (!r) return;
  bool wasMergeable = r->mergedMesh >= 0 || r->Mergeable();
  r->desc = desc;
  if (desc.layer < 0 || desc.layer >= kLayerCount) {
    Log::Warning("collider layer " + std::to_string(desc.layer) + " out of range; using Default");
    r->desc.layer = Layer::Default;
  }
  impl_->Refresh(*r, true);
  if (wasMergeable || r->Mergeable()) impl_->meshesDirty = true;
}

void PhysicsWorld::SetLayer(ColliderId id, int layer) {
  const ColliderRecord* r = impl_->Find(id);
  if (!r || r->desc.layer == layer) return;
  ColliderDesc d = r->desc;
  d.layer = layer;
  SetDesc(id, d);
}

void PhysicsWorld::SetTrigger(ColliderId id, bool isTrigger) {
  const ColliderRecord* r = impl_->Find(id);
  if (!r || r->desc.isTrigger == isTrigger) return;
  ColliderDesc d = r->desc;
  d.isTrigger = isTrigger;
  SetDesc(id, d);
}

void PhysicsWorld::SetEnabled(ColliderId id, bool enabled) {
  ColliderRecord* r = impl_->Find(id);
  if (!r || r->enabled == enabled) return;
  bool wasMergeable = r->mergedMesh >= 0 || r->Mergeable();
  r->enabled = enabled;
  if (wasMergeable || r->Mergeable()) impl_->meshesDirty = true;
  if (!enabled) impl_->DropPairsOf(id.index);
}

bool PhysicsWorld::IsEnabled(ColliderId id) const {
  const ColliderRecord* r = impl_->Find(id);
  return r && r->enabled;
}

void PhysicsWorld::SetMoving(ColliderId id, bool moving) {
  ColliderRecord* r = impl_->Find(id);
  if (!r || r->moving == moving) return;
  bool wasMergeable = r->mergedMesh >= 0 || r->Mergeable();
  r->moving = moving;
  if (wasMergeable || r->Mergeable()) impl_->meshesDirty = true;
}

int PhysicsWorld::MergedMeshCount() const {
  if (impl_->meshesDirty) impl_->RebuildMeshes();
  return static_cast<int>(impl_->meshes.size());
}

// ---------------------------------------------------------------------------------------------
// Rays

namespace {

struct RayCallback : btCollisionWorld::RayResultCallback {
  const WorldState* impl = nullptr;
  LayerMask mask = kAllLayers;
  bool triggers = true;
  Vec3 origin{};
  int hitIndex = -1;
  btVector3 normal{0, 0, 0};

  bool needsCollision(btBroadphaseProxy* proxy) const override;
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override;
};

}  // namespace

bool RayCallback::needsCollision(btBroadphaseProxy* proxy) const {
  auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  if (obj->getUserIndex2() == kMergedMesh) {
    const MergedMesh& m = impl->meshes[static_cast<size_t>(obj->getUserIndex())];
    return (mask >> m.layer & 1u) && (triggers || !m.trigger);
  }
  const ColliderRecord* r = impl->RecordOf(obj);
  if (!r || !r->enabled || r->mergedMesh >= 0) return false;
  if (!(mask >> r->desc.layer & 1u)) return false;
  return triggers || !r->desc.isTrigger;
}

btScalar RayCallback::addSingleResult(btCollisionWorld::LocalRayResult& r,
                                      bool normalInWorldSpace) {
  int index = -1;
  const btCollisionObject* obj = r.m_collisionObject;
  if (obj->getUserIndex2() == kMergedMesh) {
    int tri = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    const MergedMesh& m = impl->meshes[static_cast<size_t>(obj->getUserIndex())];
    if (tri >= 0 && static_cast<size_t>(tri) < m.owners.size())
      index = static_cast<int>(m.owners[static_cast<size_t>(tri)]);
  } else {
    index = obj->getUserIndex();
    // A convex shape containing the origin is not hit, like the merged boxes' culled back faces.
    if (Contains(impl->records[static_cast<size_t>(index)].world, origin))
      return m_closestHitFraction;
  }
  if (index < 0) return m_closestHitFraction;
  m_closestHitFraction = r.m_hitFraction;
  m_collisionObject = obj;
  hitIndex = index;
  normal = normalInWorldSpace ? r.m_hitNormalLocal
                              : obj->getWorldTransform().getBasis() * r.m_hitNormalLocal;
  return r.m_hitFraction;
}

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, ColliderHit* hit,
                           LayerMask mask, TriggerQuery triggers) const {
  Vec3 dir = direction.Normalized();
  if (dir == Vec3{} || !(maxDistance >= 0.0f)) return false;
  // Bullet needs a finite segment; a long one stands in for an unlimited ray.
  float length = std::isfinite(maxDistance) ? maxDistance : 1.0e6f;
  if (impl_->meshesDirty) impl_->RebuildMeshes();

  RayCallback cb;
  cb.impl = impl_.get();
  cb.mask = mask;
  cb.triggers = impl_->HitsTriggers(triggers, queriesHitTriggers);
  cb.origin = origin;
  cb.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces |
               btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
  impl_->world->rayTest(from, to, cb);
  if (cb.hitIndex < 0) return false;
  if (hit) {
    const ColliderRecord& r = impl_->records[static_cast<size_t>(cb.hitIndex)];
    hit->distance = cb.m_closestHitFraction * length;
    hit->point = origin + dir * hit->distance;
    Vec3 n = FromBt(cb.normal).Normalized();
    if (Vec3::Dot(n, dir) > 0) n = -n;
    hit->normal = n;
    hit->collider = impl_->IdOf(static_cast<uint32_t>(cb.hitIndex));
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

// Collects the colliders a query object touches, through a filter the caller supplies.
template <typename Filter>
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
  OverlapCallback(const WorldState* i, const btCollisionObject* q, Filter f)
      : impl(i), query(q), filter(f) {}
  const WorldState* impl;
  const btCollisionObject* query;
  Filter filter;
  std::vector<uint32_t> found;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const ColliderRecord* r = impl->RecordOf(obj);
    return r && r->enabled && filter(*r);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                           const btCollisionObjectWrapper* b, int, int) override {
    if (cp.getDistance() > kTouchTolerance) return 0;
    const btCollisionObject* other =
        a->getCollisionObject() == query ? b->getCollisionObject() : a->getCollisionObject();
    found.push_back(static_cast<uint32_t>(other->getUserIndex()));
    return 0;
  }
};

template <typename Filter>
OverlapCallback<Filter> MakeOverlap(const WorldState* i, const btCollisionObject* q, Filter f) {
  return OverlapCallback<Filter>(i, q, f);
}

}  // namespace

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

struct AabbCollector : btBroadphaseAabbCallback {
  std::vector<const btCollisionObject*> objects;
  bool process(const btBroadphaseProxy* proxy) override {
    objects.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return true;
  }
};

struct PairCallback : btCollisionWorld::ContactResultCallback {
  bool touching = false;
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    if (cp.getDistance() <= kTouchTolerance) touching = true;
    return 0;
  }
};

// query: the Bullet object of the query shape; shape: the same as a WorldShape.
int CollectOverlaps(const WorldState& impl, btCollisionObject& query, const WorldShape& shape,
                    std::vector<ColliderId>& out, LayerMask mask, bool triggers) {
  btVector3 lo, hi;
  query.getCollisionShape()->getAabb(query.getWorldTransform(), lo, hi);
  AabbCollector candidates;
  impl.broadphase->aabbTest(lo, hi, candidates);
  std::vector<uint32_t> found;
  for (const btCollisionObject* obj : candidates.objects) {
    const ColliderRecord* r = impl.RecordOf(obj);
    if (!r || !r->enabled || !(mask >> r->desc.layer & 1u)) continue;
    if (!triggers && r->desc.isTrigger) continue;
    bool touches;
    if (shape.kind == ShapeKind::Sphere) {
      touches = SphereTouches(shape.center, shape.radius, r->world);
    } else if (r->world.kind == ShapeKind::Box) {
      touches = BoxesTouch(shape.center, shape.rotation, shape.halfExtents, r->world.center,
                           r->world.rotation, r->world.halfExtents);
    } else if (r->world.kind == ShapeKind::Sphere) {
      WorldShape box = shape;
      touches = SphereTouches(r->world.center, r->world.radius, box);
    } else {
      PairCallback cb;
      impl.world->contactPairTest(&query, const_cast<btCollisionObject*>(obj), cb);
      touches = cb.touching;
    }
    if (touches) found.push_back(static_cast<uint32_t>(obj->getUserIndex()));
  }
  std::sort(found.begin(), found.end());
  for (uint32_t i : found) out.push_back(impl.IdOf(i));
  return static_cast<int>(found.size());
}
}  // namespace

int PhysicsWorld::OverlapSphere(Vec3 center, float radius, std::vector<ColliderId>& out,
                                LayerMask mask, TriggerQuery triggers) const {
  if (!(radius >= 0.0f) || !std::isfinite(radius)) return 0;
  btSphereShape sphere(std::max(radius, kMinExtent));
  btCollisionObject query;
  query.setCollisionShape(&sphere);
  query.setUserIndex2(kQueryObject);
  query.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  WorldShape shape;
  shape.kind = ShapeKind::Sphere;
  shape.center = center;
  shape.radius = std::max(radius, kMinExtent);
  return CollectOverlaps(*impl_, query, shape, out, mask,
                         impl_->HitsTriggers(triggers, queriesHitTriggers));
}

int PhysicsWorld::OverlapBox(Vec3 center, Vec3 halfExtents, Quat rotation,
                             std::vector<ColliderId>& out, LayerMask mask,
                             TriggerQuery triggers) const {
  Vec3 he = Abs(halfExtents);
  if (!std::isfinite(he.x) || !std::isfinite(he.y) || !std::isfinite(he.z)) return 0;
  btBoxShape box(btVector3(std::max(he.x, kMinExtent), std::max(he.y, kMinExtent),
                           std::max(he.z, kMinExtent)));
  btCollisionObject query;
  query.setCollisionShape(&box);
  query.setUserIndex2(kQueryObject);
  query.setWorldTransform(btTransform(ToBt(rotation.Normalized()), ToBt(center)));
  WorldShape shape;
  shape.kind = ShapeKind::Box;
  shape.center = center;
  shape.rotation = rotation.Normalized();
  shape.halfExtents = {std::max(he.x, kMinExtent), std::max(he.y, kMinExtent),
                       std::max(he.z, kMinExtent)};
  return CollectOverlaps(*impl_, query, shape, out, mask,
                         impl_->HitsTriggers(triggers, queriesHitTriggers));
}

// ---------------------------------------------------------------------------------------------
// Trigger step

const std::vector<TriggerEvent>& PhysicsWorld::Step() {
  physics_detail::WorldState& im = *impl_;
  std::vector<std::pair<ColliderId, ColliderId>> now;
  for (uint32_t i = 0; i < im.records.size(); ++i) {
    ColliderRecord& self = im.records[i];
    if (!self.alive || !self.enabled || !self.HasMotion()) continue;
    auto cb = MakeOverlap(&im, self.object.get(), [&](const ColliderRecord& other) {
      if (&other == &self) return false;
      if (!self.desc.isTrigger && !other.desc.isTrigger) return false;
      if (self.desc.body != 0 && self.desc.body == other.desc.body) return false;
      return layers_.Collides(self.desc.layer, other.desc.layer);
    });
    im.world->contactTest(self.object.get(), cb);
    for (uint32_t j : cb.found) {
      ColliderId a = im.IdOf(i), b = im.IdOf(j);
      now.emplace_back(std::min(a, b), std::max(a, b));
    }
  }
  std::sort(now.begin(), now.end());
  now.erase(std::unique(now.begin(), now.end()), now.end());

  im.events.clear();
  auto emit = [&](TriggerEventKind kind, const std::pair<ColliderId, ColliderId>& p) {
    const ColliderRecord* a = im.Find(p.first);
    const ColliderRecord* b = im.Find(p.second);
    im.events.push_back(
        {kind, p.first, p.second, a ? a->desc.user : nullptr, b ? b->desc.user : nullptr});
  };
  std::vector<std::pair<ColliderId, ColliderId>> changed;
  std::set_difference(im.pairs.begin(), im.pairs.end(), now.begin(), now.end(),
                      std::back_inserter(changed));
  for (auto& p : changed) emit(TriggerEventKind::Exit, p);
  changed.clear();
  std::set_difference(now.begin(), now.end(), im.pairs.begin(), im.pairs.end(),
                      std::back_inserter(changed));
  for (auto& p : changed) emit(TriggerEventKind::Enter, p);
  im.pairs = std::move(now);
  return im.events;
}

std::vector<std::pair<ColliderId, ColliderId>> PhysicsWorld::TriggerPairs() const {
  return impl_->pairs;
}

// ---------------------------------------------------------------------------------------------
// Mover support

namespace {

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
    return (mask >> r->desc.layer & 1u) != 0;
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r,
                           bool normalInWorldSpace) override {
    btVector3 n = normalInWorldSpace
                      ? r.m_hitNormalLocal
                      : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // A surface the motion leaves (or slides along) does not stop it.
    if (n.dot(motion) >= -1e-3f) return m_closestHitFraction;
    if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_hitNormalWorld = n;
    m_hitCollisionObject = r.m_hitCollisionObject;
    hitIndex = r.m_hitCollisionObject->getUserIndex();
    return r.m_hitFraction;
  }
};

}  // namespace

bool PhysicsWorld::SweepCapsule(Vec3 start, Vec3 end, float radius, float height, LayerMask mask,
                                ColliderId self, SweepHit* hit) const {
  if ((end - start).SqrLength() < 1e-12f) return false;
  btCapsuleShape capsule(radius, std::max(height - 2.0f * radius, 0.0f));
  btTransform from(btQuaternion::getIdentity(), ToBt(start));
  btTransform to(btQuaternion::getIdentity(), ToBt(end));
  uint32_t selfIndex = self.valid() ? self.index : 0xffffffffu;
  SweepCallback cb(impl_.get(), from.getOrigin(), to.getOrigin(), mask, selfIndex);
  impl_->world->convexSweepTest(&capsule, from, to, cb, 0.0f);
  if (cb.hitIndex < 0) return false;
  if (hit) {
    hit->fraction = cb.m_closestHitFraction;
    hit->normal = FromBt(cb.m_hitNormalWorld).Normalized();
    hit->collider = impl_->IdOf(static_cast<uint32_t>(cb.hitIndex));
  }
  return true;
}

Vec3 PhysicsWorld::ComputePenetration(Vec3 centre, float radius, float height, LayerMask mask,
                                      ColliderId self, int iterations) const {
  btCapsuleShape capsule(radius, std::max(height - 2.0f * radius, 0.0f));
  btCollisionObject query;
  query.setCollisionShape(&capsule);
  query.setUserIndex2(kQueryObject);
  uint32_t selfIndex = self.valid() ? self.index : 0xffffffffu;

  struct DeepestCallback : btCollisionWorld::ContactResultCallback {
    const WorldState* impl;
    const btCollisionObject* query;
    LayerMask mask;
    uint32_t selfIndex;
    float deepest = -1e-4f;
    btVector3 push{0, 0, 0};
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      const ColliderRecord* r = impl->RecordOf(obj);
      if (!r || !r->enabled || r->desc.isTrigger) return false;
      if (static_cast<uint32_t>(obj->getUserIndex()) == selfIndex) return false;
      return (mask >> r->desc.layer & 1u) != 0;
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

  Vec3 total{};
  for (int it = 0; it < iterations; ++it) {
    query.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre + total)));
    DeepestCallback cb;
    cb.impl = impl_.get();
    cb.query = &query;
    cb.mask = mask;
    cb.selfIndex = selfIndex;
    impl_->world->contactTest(&query, cb);
    if (cb.deepest >= -1e-4f) break;
    Vec3 p = FromBt(cb.push);
    float len = p.Length();
    if (len < 1e-6f) break;
    // A hair more than the depth, so that the next sweep starts outside.
    total += p / len * (len + 1e-3f);
  }
  return total;
}

}  // namespace cubby
