// Private detail of PhysicsWorld: the collider records with their world-space shapes, the
// static grid and the list of the other colliders that our own queries walk, the Bullet objects
// kept for trigger pairs and the Bullet reference queries, and conversions between our math
// types and Bullet's. Included only from engine/physics.
#pragma once

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>
#include <btBulletCollisionCommon.h>

#include <memory>
#include <vector>

#include "engine/physics/Intersect.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/StaticBoxGrid.h"

namespace cubby::physics_detail {

inline btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }

// What a btCollisionObject stands for, kept in its user index 2.
enum Role : int { kColliderObject = 0, kQueryObject = 2 };

// Contacts closer than this count as touching for overlaps and triggers.
inline constexpr float kTouchTolerance = 1e-4f;

// The world-space shape of a collider, derived from its description and pose.
struct WorldShape {
  ShapeKind kind = ShapeKind::Box;
  Vec3 center{};
  Quat rotation{};
  Vec3 halfExtents{};     // box
  float radius = 0;       // sphere, capsule
  float halfSegment = 0;  // capsule: half the length of the axis between the cap centres
  int axis = 1;           // capsule
  bool operator==(const WorldShape&) const = default;
};

struct ColliderRecord {
  ColliderDesc desc;
  Pose pose;
  WorldShape world;
  // Derived from world for our own tests: bounds, the box, the capsule's cap centres (both the
  // centre for a sphere), and whether an upright capsule's sweep against it has an exact test.
  Vec3 lo{}, hi{};
  OrientedBox box;
  Vec3 segA{}, segB{};
  int verticalAxis = -1;  // box: the axis pointing up or down
  bool upright = false;   // sphere, or capsule whose axis is vertical
  // What a change of position alone leaves as it is (see WorldState::Place): the centre's
  // offset from the position, and the half size of the bounds (box) or the half axis (capsule).
  Vec3 centerOffset{};
  Vec3 reach{};
  Vec3 halfAxis{};
  uint32_t generation = 1;
  bool alive = false;
  bool enabled = true;
  bool moving = false;     // a mover's own shape
  bool everMoved = false;  // a static box moved after it was added stays out of the grid
  bool inGrid = false;
  bool aabbStale = false;  // Bullet's broadphase bounds lag the pose (see WorldState::SyncBullet)
  uint32_t looseSlot = kNoSlot;  // its place in WorldState::loose, when there
  static constexpr uint32_t kNoSlot = 0xffffffffu;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;

  bool HasMotion() const { return desc.body != 0 || moving; }
  bool GridEligible() const {
    return alive && enabled && desc.shape == ShapeKind::Box && !HasMotion() && !everMoved;
  }
};

// Computes the world shape of desc at pose, clamping bad sizes; centerOffset (when given) gets
// the shape centre's offset from the pose's position, so that center = position + centerOffset.
WorldShape ComputeWorldShape(const ColliderDesc& desc, const Pose& pose,
                             Vec3* centerOffset = nullptr);
// A Bullet shape for a world shape (scale already applied).
std::unique_ptr<btCollisionShape> MakeShape(const WorldShape& shape);
// Whether p lies inside (or on) the shape.
bool Contains(const WorldShape& shape, Vec3 p);

struct WorldState {
  // Nothing simulates and there is no pair cache: every Bullet query finds its pair's algorithm,
  // runs it and frees it before the next, so only a pair or two of collision algorithms and
  // contact manifolds are alive at any time, whatever the level holds. Bullet's default pools
  // (4,096 of each, about 4 MB written through when a world is made) are cut to a few dozen;
  // should more ever be needed Bullet takes them from the heap.
  static btDefaultCollisionConstructionInfo CollisionInfo();
  static constexpr int kPairPool = 32;

  explicit WorldState(PhysicsSettings s);
  ~WorldState();

  PhysicsSettings settings;
  // Bullet's pools sized to the pairs that are ever alive at once (see CollisionInfo).
  btDefaultCollisionConfiguration config;
  btNullPairCache nullPairs;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btCollisionWorld> world;

  std::vector<ColliderRecord> records;
  std::vector<uint32_t> freeSlots;
  StaticBoxGrid grid;
  // Every alive, enabled collider that is not in the grid, in slot order, with what the queries'
  // loops test first (bounds, layer, trigger) kept beside the slot index, so that a loop passes
  // over most of them without reading their records. The bounds follow every pose change.
  struct LooseEntry {
    Vec3 lo{}, hi{};
    uint32_t index = 0;
    LayerMask layerBit = 0;
    LayerMask solidBit = 0;  // layerBit, or 0 for a trigger
    bool trigger = false;
    // All six comparisons, joined without branches: which of them fails is hard to foretell.
    bool Overlaps(Vec3 qlo, Vec3 qhi) const {
      return (lo.x <= qhi.x) & (hi.x >= qlo.x) & (lo.z <= qhi.z) & (hi.z >= qlo.z) &
             (lo.y <= qhi.y) & (hi.y >= qlo.y);
    }
  };
  std::vector<LooseEntry> loose;
  LayerMask looseLayers = 0;  // the layers of the loose colliders, all together
  bool gridDirty = false;
  bool looseDirty = false;
  // Slots whose Bullet broadphase bounds are stale. Our own queries never read them, so a pose
  // change only marks the slot; SyncBullet brings them up to date before a Bullet world query
  // (reference rays and sweeps, push-outs, the trigger step).
  std::vector<uint32_t> staleAabbs;
  // Bumped by every change a query could see: a collider added, removed, moved, changed,
  // enabled or disabled, the grid or the loose list rebuilt.
  uint64_t changes = 0;
  // What PhysicsWorld::PrepareCapsuleQueries gathered: the solid colliders (on mask, no
  // triggers, not self) whose bounds overlap [lo, hi]. Good while changes, mask and self are the
  // same; a sweep or push-out inside the bounds picks from these in the order the full search
  // gives, so with the same answers.
  struct NearSolids {
    uint64_t changes = ~uint64_t{0};
    LayerMask mask = 0;
    uint32_t self = 0;
    Vec3 lo{}, hi{};
    std::vector<uint32_t> boxes;  // grid box indices, ascending
    std::vector<uint32_t> loose;  // loose slots, ascending
  };
  NearSolids near;
  // Bumped by every rebuild of the grid.
  uint64_t gridBuilds = 0;
  // Per mover (self), the grid boxes on mask whose bounds overlap [lo, hi], a region a little
  // larger than the move that gathered them, so that its next moves inside the region take them
  // from here instead of searching the grid: good while the grid is the one they came from
  // (the grid's boxes never move; any change to them rebuilds it). At most kMaxGathered movers
  // are kept, the oldest entry replaced first.
  struct GatheredBoxes {
    ColliderId self;
    LayerMask mask = 0;
    uint64_t gridBuild = ~uint64_t{0};
    Vec3 lo{}, hi{};
    std::vector<uint32_t> boxes;  // ascending
  };
  static constexpr size_t kMaxGathered = 16;
  std::vector<GatheredBoxes> gathered;
  size_t nextGathered = 0;
  // The entry of self and mask, or a fresh one (gridBuild never matches) in its place.
  GatheredBoxes& GatheredFor(ColliderId self, LayerMask mask) {
    for (GatheredBoxes& g : gathered)
      if (g.self == self && g.mask == mask) return g;
    GatheredBoxes* slot;
    if (gathered.size() < kMaxGathered) {
      slot = &gathered.emplace_back();
    } else {
      slot = &gathered[nextGathered];  // the oldest; its vector's room is kept
      nextGathered = (nextGathered + 1) % kMaxGathered;
    }
    GatheredBoxes& g = *slot;
    g.self = self;
    g.mask = mask;
    g.gridBuild = ~uint64_t{0};
    return g;
  }
  // The gathered solids when they hold a query over [lo, hi], else null.
  const NearSolids* NearSolidsFor(Vec3 lo, Vec3 hi, LayerMask mask, uint32_t self) const {
    const NearSolids& n = near;
    const bool holds = n.changes == changes && n.mask == mask && n.self == self && n.lo.x <= lo.x &&
                       n.lo.y <= lo.y && n.lo.z <= lo.z && n.hi.x >= hi.x && n.hi.y >= hi.y &&
                       n.hi.z >= hi.z;
    return holds ? &n : nullptr;
  }

  // Room for the Bullet objects that capsule sweeps and push-outs build for the pairs they have
  // no exact test for (see PhysicsQueries.cpp): made the first time one is needed and rebuilt in
  // place after that, so that no query pays for them unless it uses them and none allocates.
  struct QueryFallbacks;
  struct QueryFallbacksDeleter {
    void operator()(QueryFallbacks* f) const;
  };
  std::unique_ptr<QueryFallbacks, QueryFallbacksDeleter> fallbacks;
  QueryFallbacks& Fallbacks();

  std::vector<std::pair<ColliderId, ColliderId>> pairs;  // sorted
  std::vector<std::pair<ColliderId, ColliderId>> scratchPairs;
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

  // Rebuilds the derived shape and the Bullet object's state after the description or pose
  // changed.
  void Refresh(ColliderRecord& r, bool forceShape);
  // Moves the derived shape, bounds and Bullet transform to r.pose's position, for a pose change
  // that kept the rotation and scale (a mover's every step): the same values Refresh gives,
  // without the rotation and size work.
  void Place(ColliderRecord& r);
  void DropPairsOf(uint32_t index);
  // Brings the grid and the loose list up to date; queries call it first.
  void EnsureLayout() {
    if (gridDirty) RebuildGrid();
    if (looseDirty) RebuildLoose();
  }
  void RebuildGrid();
  void RebuildLoose();
  // Refreshes the broadphase bounds of every stale slot; call before any Bullet world query
  // (rayTest, convexSweepTest, contactTest). Pair tests (contactPairTest, objectQuerySingle)
  // read the object's transform and shape only and need no sync.
  void SyncBullet() {
    if (!staleAabbs.empty()) SyncBulletSlow();
  }
  void SyncBulletSlow();
  void MarkAabbStale(uint32_t index) {
    ColliderRecord& r = records[index];
    if (r.aabbStale) return;
    r.aabbStale = true;
    staleAabbs.push_back(index);
  }
};

}  // namespace cubby::physics_detail
