// PhysicsWorld: collider records and their derived shapes, the static grid and loose list that
// the queries walk (see PhysicsQueries.cpp), and the trigger pair step on Bullet's contact tests.
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>

#include "engine/log/Log.h"
#include "engine/physics/PhysicsWorld_internal.h"

namespace cubby {

using namespace physics_detail;

namespace {

// The smallest size a shape can end up with. It is applied to the raw size and again after
// scaling, so no extent or radius reaches zero.
constexpr float kMinExtent = 1e-4f;

// Cleans one size from a description. A negative, infinite or NaN value is logged and becomes
// kMinExtent, while a plain 0 is raised to the same floor without a warning.
float SafeSize(float v, const char* what) {
  if (!std::isfinite(v) || v < 0.0f) {
    Log::Warning(std::string("collider ") + what + " is negative or not a number; using " +
                 std::to_string(kMinExtent));
    return kMinExtent;
  }
  return std::max(v, kMinExtent);
}

Vec3 Abs(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

// Bullet gets the shape's own centre, with the collider's local offset already included, and not
// the position of the object.
btTransform ShapeTransform(const WorldShape& s) {
  return btTransform(ToBt(s.rotation), ToBt(s.center));
}

Vec3 Min(Vec3 a, Vec3 b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
Vec3 Max(Vec3 a, Vec3 b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }

bool PoseIsFinite(const Pose& p) {
  auto ok = [](float f) { return std::isfinite(f); };
  return ok(p.position.x) && ok(p.position.y) && ok(p.position.z) && ok(p.rotation.x) &&
         ok(p.rotation.y) && ok(p.rotation.z) && ok(p.rotation.w) && ok(p.scale.x) &&
         ok(p.scale.y) && ok(p.scale.z);
}

}  // namespace

namespace physics_detail {

// Turns the local description and a pose into a world-space shape. The offset uses the signed
// scale but the sizes use its absolute value: with scale.x = -2, center.x = 1 and size.x = 1 the
// unrotated centre moves to -2 and the half extent is 1. The rotated offset is handed back so that
// Place can move the shape without working it out again.
WorldShape ComputeWorldShape(const ColliderDesc& desc, const Pose& pose, Vec3* centerOffset) {
  WorldShape s;
  s.kind = desc.shape;
  Vec3 scale = Abs(pose.scale);
  s.rotation = pose.rotation.Normalized();
  const Vec3 offset = s.rotation * Vec3::Scale(pose.scale, desc.center);
  s.center = pose.position + offset;
  if (centerOffset) *centerOffset = offset;
  switch (desc.shape) {
    case ShapeKind::Box: {
      Vec3 size{SafeSize(desc.size.x, "size"), SafeSize(desc.size.y, "size"),
                SafeSize(desc.size.z, "size")};
      Vec3 he = Vec3::Scale(size, scale) * 0.5f;
      // A zero scale would flatten the box even after SafeSize, so the floor is applied once more
      // to the scaled half extents.
      s.halfExtents = {std::max(he.x, kMinExtent), std::max(he.y, kMinExtent),
                       std::max(he.z, kMinExtent)};
      break;
    }
    case ShapeKind::Sphere:
      // A sphere stays round under uneven scale by taking the largest component: radius 0.5 with
      // scale (1, 3, 2) gives 1.5.
      s.radius = std::max(SafeSize(desc.radius, "radius") * std::max({scale.x, scale.y, scale.z}),
                          kMinExtent);
      break;
    case ShapeKind::Capsule: {
      int axis = desc.direction >= 0 && desc.direction <= 2 ? desc.direction : 1;
      if (axis != desc.direction)
        Log::Warning("capsule direction " + std::to_string(desc.direction) +
                     " is not 0, 1 or 2; using y");
      // The radius grows with the larger of the two scales across the axis, and the length with
      // the scale along it.
      float across = axis == 0
                         ? std::max(scale.y, scale.z)
                         : (axis == 1 ? std::max(scale.x, scale.z) : std::max(scale.x, scale.y));
      float along = scale[axis];
      s.axis = axis;
      s.radius = std::max(SafeSize(desc.radius, "radius") * across, kMinExtent);
      float height = SafeSize(desc.height, "height") * along;
      // Half the distance between the cap centres. Height 2 with radius 0.5 gives 0.5; height 0.6
      // with radius 0.5 would give -0.2, so it is held at 0 and the capsule acts as a sphere.
      s.halfSegment = std::max(height * 0.5f - s.radius, 0.0f);
      break;
    }
  }
  return s;
}

// Bullet measures a capsule's height between its cap centres, without the caps, which is why it
// gets twice halfSegment and not the described height.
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

// Brings the point into the shape's own frame and tests it there; a point exactly on the surface
// counts as inside.
bool Contains(const WorldShape& s, Vec3 p) {
  Vec3 local = s.rotation.Inverse() * (p - s.center);
  switch (s.kind) {
    case ShapeKind::Box:
      return std::fabs(local.x) <= s.halfExtents.x && std::fabs(local.y) <= s.halfExtents.y &&
             std::fabs(local.z) <= s.halfExtents.z;
    case ShapeKind::Sphere:
      return local.SqrLength() <= s.radius * s.radius;
    case ShapeKind::Capsule: {
      // The closest point on the capsule's segment. With halfSegment 0.5 and radius 0.5, a point
      // 0.9 along the axis clamps to 0.5 and lies 0.4 away, so it is inside.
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

btDefaultCollisionConstructionInfo physics_detail::WorldState::CollisionInfo() {
  // Bullet allocates these pools when the configuration is constructed, so the sizes have to be
  // settled in the initializer list and cannot be changed afterwards.
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = kPairPool;
  info.m_defaultMaxCollisionAlgorithmPoolSize = kPairPool;
  return info;
}

physics_detail::WorldState::WorldState(PhysicsSettings s) : settings(s), config(CollisionInfo()) {
  // No pair cache: pairs are never simulated, and every query runs its own narrow phase.
  broadphase = std::make_unique<btDbvtBroadphase>(&nullPairs);
  // Nothing reads pairs, so a bounds update skips the broadphase's search for new ones.
  broadphase->m_deferedcollide = true;
  // Bullet keeps raw pointers to the configuration, dispatcher and broadphase, so all three must
  // outlive the collision world built from them.
  dispatcher = std::make_unique<btCollisionDispatcher>(&config);
  world = std::make_unique<btCollisionWorld>(dispatcher.get(), broadphase.get(), &config);
}

physics_detail::WorldState::~WorldState() {
  // Takes the live objects out while they still exist, because Bullet's world holds only raw
  // pointers to them. Dead records were already taken out by RemoveCollider and have no object
  // left.
  for (auto& r : records)
    if (r.alive) world->removeCollisionObject(r.object.get());
}

// The full update, needed when rotation, scale or description changes. It recomputes everything
// that does not depend on position and ends in Place, which a pure move calls on its own.
void physics_detail::WorldState::Refresh(ColliderRecord& r, bool forceShape) {
  WorldShape s = ComputeWorldShape(r.desc, r.pose, &r.centerOffset);
  bool shapeChanged = forceShape || !r.shape || s.kind != r.world.kind ||
                      s.halfExtents != r.world.halfExtents || s.radius != r.world.radius ||
                      s.halfSegment != r.world.halfSegment || s.axis != r.world.axis;
  r.world = s;
  if (shapeChanged) {
    // The record owns the shape and the assignment frees the old one, so the object must be
    // pointed at the new shape before anything else uses it.
    r.shape = MakeShape(s);
    r.object->setCollisionShape(r.shape.get());
  }
  r.object->setWorldTransform(ShapeTransform(s));

  // What depends on the rotation and size; Place adds the position.
  r.verticalAxis = -1;
  r.upright = false;
  switch (s.kind) {
    case ShapeKind::Box: {
      r.box = MakeOrientedBox(s.center, s.rotation, s.halfExtents);
      r.verticalAxis = VerticalAxisOf(r.box);
      r.reach = {};
      // Half the size of the axis-aligned bounds: each box axis adds its absolute components times
      // its half extent. Half extents (2, 1, 1) turned 45 degrees about y reach about 2.12 in x
      // and z, and 1 in y.
      for (int i = 0; i < 3; ++i) r.reach += Abs(r.box.axis[i]) * r.box.extent[i];
      break;
    }
    case ShapeKind::Sphere:
      r.upright = true;
      r.reach = {s.radius, s.radius, s.radius};
      break;
    case ShapeKind::Capsule: {
      Vec3 local = s.axis == 0
                       ? Vec3{s.halfSegment, 0, 0}
                       : (s.axis == 1 ? Vec3{0, s.halfSegment, 0} : Vec3{0, 0, s.halfSegment});
      r.halfAxis = s.rotation * local;
      // Upright means that the sideways part of the axis is at most a millionth of its length. A
      // capsule without a segment counts too, since it is a sphere.
      r.upright = s.halfSegment == 0.0f || (std::fabs(r.halfAxis.x) <= 1e-6f * s.halfSegment &&
                                            std::fabs(r.halfAxis.z) <= 1e-6f * s.halfSegment);
      // Only the radius, because Place adds it around both segment ends.
      r.reach = {s.radius, s.radius, s.radius};
      break;
    }
  }
  Place(r);
}

// Moves the derived shape to the pose's position, reusing the offset, reach and half axis that
// Refresh stored; these must still match the current rotation and scale. r must be an element of
// records, since its index comes from its address.
void physics_detail::WorldState::Place(ColliderRecord& r) {
  ++changes;
  WorldShape& s = r.world;
  s.center = r.pose.position + r.centerOffset;
  r.object->getWorldTransform().setOrigin(ToBt(s.center));
  // Bullet does not refresh bounds when nothing simulates. Only its world queries read them, so
  // the refresh waits for the next one (SyncBullet); a collider not yet added gets its bounds
  // when it is.
  const uint32_t index = static_cast<uint32_t>(&r - records.data());
  if (r.object->getBroadphaseHandle()) MarkAabbStale(index);
  switch (s.kind) {
    case ShapeKind::Box:
      r.box.center = s.center;
      r.lo = s.center - r.reach;
      r.hi = s.center + r.reach;
      break;
    case ShapeKind::Sphere:
      r.segA = r.segB = s.center;
      r.lo = s.center - r.reach;
      r.hi = s.center + r.reach;
      break;
    case ShapeKind::Capsule:
      if (r.upright) {
        // Exactly vertical, so that the sweep's sum of two upright capsules is exact.
        r.segA = {s.center.x, s.center.y - std::fabs(r.halfAxis.y), s.center.z};
        r.segB = {s.center.x, s.center.y + std::fabs(r.halfAxis.y), s.center.z};
      } else {
        r.segA = s.center - r.halfAxis;
        r.segB = s.center + r.halfAxis;
      }
      r.lo = Min(r.segA, r.segB) - r.reach;
      r.hi = Max(r.segA, r.segB) + r.reach;
      break;
  }
  // A pending rebuild of the loose list reads the bounds itself.
  if (!looseDirty && r.looseSlot < loose.size() && loose[r.looseSlot].index == index) {
    // Patching the entry in place saves rebuilding the list for each move. Only the bounds can
    // differ here, as a move leaves layer and trigger flag alone.
    loose[r.looseSlot].lo = r.lo;
    loose[r.looseSlot].hi = r.hi;
  }
}

void physics_detail::WorldState::SyncBulletSlow() {
  for (uint32_t i : staleAabbs) {
    ColliderRecord& r = records[i];
    // Clearing the flag makes a repeated index harmless. A collider removed after it was queued is
    // still listed, so the object and its broadphase handle are checked before Bullet is called.
    if (!r.aabbStale) continue;
    r.aabbStale = false;
    if (r.alive && r.object && r.object->getBroadphaseHandle())
      world->updateSingleAabb(r.object.get());
  }
  staleAabbs.clear();
}

// Forgets the pairs without exit events. It matches on the slot alone, so it works after the
// generation has moved on, and erasing keeps the rest in the sorted order that Step relies on.
void physics_detail::WorldState::DropPairsOf(uint32_t index) {
  std::erase_if(pairs,
                [&](const auto& p) { return p.first.index == index || p.second.index == index; });
}

// Decides for every record whether it belongs in the grid. The loose list takes what the grid
// leaves out, so it is marked for rebuilding too and must be rebuilt after this.
void physics_detail::WorldState::RebuildGrid() {
  gridDirty = false;
  looseDirty = true;
  ++changes;
  ++gridBuilds;
  std::vector<StaticBoxGrid::Box> boxes;
  for (uint32_t i = 0; i < records.size(); ++i) {
    ColliderRecord& r = records[i];
    // With gridStaticBoxes off no record is marked, and every enabled collider lands in the loose
    // list.
    r.inGrid = settings.gridStaticBoxes && r.GridEligible();
    if (!r.inGrid) continue;
    StaticBoxGrid::Box b;
    b.shape = r.box;
    b.lo = r.lo;
    b.hi = r.hi;
    b.owner = i;
    b.layerBit = Layers::MaskOf(r.desc.layer);
    b.trigger = r.desc.isTrigger;
    b.verticalAxis = static_cast<int8_t>(r.verticalAxis);
    boxes.push_back(b);
  }
  grid.Build(std::move(boxes), size_t(std::max(0, settings.rayScanMaxBoxes)));
}

// Lists every live, enabled collider outside the grid. It reads the inGrid flags set by
// RebuildGrid, so a pending grid rebuild has to come first.
void physics_detail::WorldState::RebuildLoose() {
  looseDirty = false;
  ++changes;
  loose.clear();
  looseLayers = 0;
  for (uint32_t i = 0; i < records.size(); ++i) {
    ColliderRecord& r = records[i];
    r.looseSlot = ColliderRecord::kNoSlot;
    if (!r.alive || !r.enabled || r.inGrid) continue;
    r.looseSlot = static_cast<uint32_t>(loose.size());
    const LayerMask bit = Layers::MaskOf(r.desc.layer);
    // The layer bit is stored twice, the second time as 0 for triggers, so that a mask test on
    // that value passes solid colliders only.
    loose.push_back({r.lo, r.hi, i, bit, r.desc.isTrigger ? 0u : bit, r.desc.isTrigger});
    looseLayers |= bit;
  }
}

// ---------------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(PhysicsSettings settings)
    : impl_(std::make_unique<physics_detail::WorldState>(settings)) {}
// Defined here because WorldState is only declared in the header, and unique_ptr needs the
// complete type to delete it.
PhysicsWorld::~PhysicsWorld() = default;

// Takes the most recently freed slot, or grows the list. A reused slot keeps the generation set at
// its removal, which is what tells the new id from the old one.
ColliderId PhysicsWorld::AddCollider(const ColliderDesc& desc, const Pose& pose) {
  uint32_t index;
  if (!impl_->freeSlots.empty()) {
    index = impl_->freeSlots.back();
    impl_->freeSlots.pop_back();
  } else {
    index = static_cast<uint32_t>(impl_->records.size());
    // Growing may move all records, so references and pointers into the list must be taken after
    // this point.
    impl_->records.emplace_back();
  }
  ColliderRecord& r = impl_->records[index];
  r.desc = desc;
  if (desc.layer < 0 || desc.layer >= kLayerCount) {
    Log::Warning("collider layer " + std::to_string(desc.layer) + " out of range; using Default");
    r.desc.layer = Layer::Default;
  }
  // A single bad number replaces the whole pose, rotation and scale included, and not just the
  // position.
  r.pose = PoseIsFinite(pose) ? pose : Pose{};
  if (!PoseIsFinite(pose)) Log::Warning("collider pose is not finite; placed at the origin");
  // A reused slot still carries the flags of its former collider. Without clearing everMoved, a
  // new static box would be kept out of the grid because an earlier one had moved.
  r.alive = true;
  r.enabled = true;
  r.moving = false;
  r.everMoved = false;
  r.inGrid = false;
  r.object = std::make_unique<btCollisionObject>();
  // The slot index travels with the Bullet object, so that a contact result can be traced back to
  // its record.
  r.object->setUserIndex(static_cast<int>(index));
  r.object->setUserIndex2(kColliderObject);
  impl_->Refresh(r, true);
  // Added after the shape exists so that the broadphase gets the right bounds.
  impl_->world->addCollisionObject(r.object.get(), btBroadphaseProxy::DefaultFilter,
                                   btBroadphaseProxy::AllFilter);
  if (r.GridEligible()) impl_->gridDirty = true;
  impl_->looseDirty = true;
  return impl_->IdOf(index);
}

void PhysicsWorld::RemoveCollider(ColliderId id) {
  ColliderRecord* r = impl_->Find(id);
  if (!r) return;
  // inGrid says that the built grid holds the box, GridEligible that the next build would take it.
  // Either one makes the grid out of date.
  if (r->inGrid || r->GridEligible()) impl_->gridDirty = true;
  impl_->looseDirty = true;
  ++impl_->changes;
  // Bullet must let go of the object before it is destroyed, and the object goes before the shape
  // it points to.
  impl_->world->removeCollisionObject(r->object.get());
  r->object.reset();
  r->shape.reset();
  r->alive = false;
  r->inGrid = false;
  // Makes all earlier ids of this slot unknown. When the counter wraps round to 0 it skips to 1,
  // because 0 marks an invalid id.
  r->generation = r->generation + 1 == 0 ? 1 : r->generation + 1;
  impl_->DropPairsOf(id.index);
  impl_->freeSlots.push_back(id.index);
}

bool PhysicsWorld::IsValid(ColliderId id) const { return impl_->Find(id) != nullptr; }

// The pointer leads into the record list, so it must not be kept across an AddCollider, which may
// move the records. The layer can differ from the one passed in if that was out of range.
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
  // Most pose changes keep the rotation and scale (a mover's every step). The kept pose is
  // finite, so then only the new position needs the check.
  const bool moveOnly = r->pose.rotation == pose.rotation && r->pose.scale == pose.scale;
  const Vec3 p = pose.position;
  const bool finite = moveOnly ? std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)
                               : PoseIsFinite(pose);
  if (!finite) {
    Log::Warning("collider pose is not finite; the collider stays where it was");
    return;
  }
  // An unchanged pose must leave everMoved alone: owners may set the same pose again and again,
  // and a box that stands still would otherwise lose its place in the grid.
  if (moveOnly && r->pose.position == pose.position) return;
  // A static box that moves once may move again: it leaves the grid for good.
  if (r->inGrid || r->GridEligible()) impl_->gridDirty = true;
  r->everMoved = true;
  r->pose = pose;
  if (moveOnly)
    impl_->Place(*r);
  else
    impl_->Refresh(*r, false);
}

// Current trigger pairs are kept, so if the new layer, body or shape ends an overlap, the next
// Step reports an exit.
void PhysicsWorld::SetDesc(ColliderId id, const ColliderDesc& desc) {
  ColliderRecord* r = impl_->Find(id);
  if (!r) return;
  // Asked before the description is replaced. A gridded box that becomes a sphere is no longer
  // eligible afterwards, yet the grid still has to drop it.
  bool wasGridded = r->inGrid || r->GridEligible();
  r->desc = desc;
  if (desc.layer < 0 || desc.layer >= kLayerCount) {
    Log::Warning("collider layer " + std::to_string(desc.layer) + " out of range; using Default");
    r->desc.layer = Layer::Default;
  }
  impl_->Refresh(*r, true);
  if (wasGridded || r->GridEligible()) impl_->gridDirty = true;
  impl_->looseDirty = true;  // the layer or trigger kept beside the loose list may have changed
}

void PhysicsWorld::SetLayer(ColliderId id, int layer) {
  const ColliderRecord* r = impl_->Find(id);
  if (!r || r->desc.layer == layer) return;
  // Works on a copy and leaves range checks to SetDesc. An out-of-range layer is stored as
  // Default, so passing it again goes through the whole change and logs again.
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

// The object stays in Bullet's world and is filtered out by its flag. Disabling drops its pairs
// silently, so if it is enabled again while still overlapping, the next Step reports a fresh
// enter.
void PhysicsWorld::SetEnabled(ColliderId id, bool enabled) {
  ColliderRecord* r = impl_->Find(id);
  if (!r || r->enabled == enabled) return;
  bool wasGridded = r->inGrid || r->GridEligible();
  r->enabled = enabled;
  ++impl_->changes;
  if (wasGridded || r->GridEligible()) impl_->gridDirty = true;
  impl_->looseDirty = true;
  if (!enabled) impl_->DropPairsOf(id.index);
}

bool PhysicsWorld::IsEnabled(ColliderId id) const {
  const ColliderRecord* r = impl_->Find(id);
  return r && r->enabled;
}

void PhysicsWorld::SetMoving(ColliderId id, bool moving) {
  ColliderRecord* r = impl_->Find(id);
  if (!r || r->moving == moving) return;
  bool wasGridded = r->inGrid || r->GridEligible();
  r->moving = moving;
  ++impl_->changes;
  // The loose list need not be marked here: it does not store this flag, and a grid rebuild marks
  // it anyway.
  if (wasGridded || r->GridEligible()) impl_->gridDirty = true;
}

int PhysicsWorld::StaticGridBoxCount() const {
  // Boxes added or moved since the last build would be miscounted without bringing the layout up
  // to date first.
  impl_->EnsureLayout();
  return static_cast<int>(impl_->grid.size());
}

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

  // Runs before the narrow phase, so rejected colliders cost no contact test. It replaces Bullet's
  // own group and mask check, leaving the choice to the enabled flag and the caller's filter.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const ColliderRecord* r = impl->RecordOf(obj);
    return r && r->enabled && filter(*r);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                           const btCollisionObjectWrapper* b, int, int) override {
    // Bullet can also report points where the shapes are still slightly apart; those beyond the
    // tolerance do not count as touching.
    if (cp.getDistance() > kTouchTolerance) return 0;
    // Bullet may pass the query object on either side. The other one is recorded once per contact
    // point, so found can hold duplicates.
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

// ---------------------------------------------------------------------------------------------
// Trigger step

const std::vector<TriggerEvent>& PhysicsWorld::Step() {
  physics_detail::WorldState& im = *impl_;
  // A buffer kept between steps and swapped with the stored pairs at the end, so both vectors keep
  // their memory.
  std::vector<std::pair<ColliderId, ColliderId>>& now = im.scratchPairs;
  now.clear();
  // The contact tests below find candidates through Bullet's bounds, so postponed updates must be
  // applied first or moved colliders would be missed.
  im.SyncBullet();
  for (uint32_t i = 0; i < im.records.size(); ++i) {
    ColliderRecord& self = im.records[i];
    // Tests start from moving colliders only, so two still ones never form a pair, and a still
    // trigger is found from the side that moves.
    if (!self.alive || !self.enabled || !self.HasMotion()) continue;
    auto cb = MakeOverlap(&im, self.object.get(), [&](const ColliderRecord& other) {
      if (&other == &self) return false;
      if (!self.desc.isTrigger && !other.desc.isTrigger) return false;
      // Parts of one body do not trigger each other. Body 0 means none and must not count as
      // shared, or a mover without a body would never set off a level trigger.
      if (self.desc.body != 0 && self.desc.body == other.desc.body) return false;
      return layers_.Collides(self.desc.layer, other.desc.layer);
    });
    im.world->contactTest(self.object.get(), cb);
    for (uint32_t j : cb.found) {
      ColliderId a = im.IdOf(i), b = im.IdOf(j);
      // Two moving colliders find each other from both sides. Putting the smaller id first makes
      // both finds equal, so that unique can merge them.
      now.emplace_back(std::min(a, b), std::max(a, b));
    }
  }
  // The order is needed by unique and by both set differences below, which also expect the stored
  // pairs to be sorted.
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
  // Old pairs missing from the new set are exits, and new pairs missing from the old set are
  // enters. From {A, B} to {B, C} this gives an exit for A, an enter for C and nothing for B.
  std::set_difference(im.pairs.begin(), im.pairs.end(), now.begin(), now.end(),
                      std::back_inserter(changed));
  for (auto& p : changed) emit(TriggerEventKind::Exit, p);
  changed.clear();
  std::set_difference(now.begin(), now.end(), im.pairs.begin(), im.pairs.end(),
                      std::back_inserter(changed));
  for (auto& p : changed) emit(TriggerEventKind::Enter, p);
  // The new pairs become the baseline before the caller sees the events. The events hold their own
  // ids and user pointers, so removing a collider while handling them leaves the list intact,
  // though its id is then no longer valid.
  std::swap(im.pairs, now);
  return im.events;
}

// Returns a copy. Pairs of colliders removed or disabled since the last Step are already missing
// from it.
std::vector<std::pair<ColliderId, ColliderId>> PhysicsWorld::TriggerPairs() const {
  return impl_->pairs;
}

}  // namespace cubby
