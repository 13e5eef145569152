// A collision world without dynamics: colliders placed by their owners, ray/segment casts and
// overlap queries filtered by layer masks, trigger enter/exit events computed on each step, and
// the layer collision matrix. Used by the physics components and the character mover; nothing
// here knows about scene objects.
//
// Static colliders (body 0) are level geometry. Static boxes that have never moved are kept in a
// uniform x/z grid of our own, so that rays and capsule sweeps test only the boxes near them;
// moving such a box later takes it out of the grid for good. Rays, sweeps and push-outs use
// exact tests of our own; Bullet answers the pairs those do not cover and the trigger step.
#pragma once

#include <memory>
#include <vector>

#include "engine/physics/LayerCollisionMatrix.h"
#include "engine/physics/PhysicsTypes.h"

namespace cubby {

namespace physics_detail {
struct WorldState;
}

struct PhysicsSettings {
  // Keep never-moved static boxes in the static grid. Off, they are tried one by one like the
  // moving colliders (same answers, slower on a level with many boxes).
  bool gridStaticBoxes = true;
  // Answer rays, segments, capsule sweeps and push-outs with Bullet's general world queries
  // instead of our own exact tests: slower, kept as the reference that tests and benchmarks
  // compare the exact tests against.
  bool bulletQueries = false;
  // With at most this many boxes in the static grid, rays test every box at once instead of
  // walking the grid's cells; 0 (the default) always walks the cells, which measures the cheaper
  // at every level size on x86-64 (bench_physics BM_RaycastByBoxes compares the two; a device
  // whose vector unit favours the scan may set it). Both give the same answers.
  int rayScanMaxBoxes = 0;
};

class PhysicsWorld {
 public:
  explicit PhysicsWorld(PhysicsSettings settings = {});
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // ------------------------------------------------------------------------------------------
  // Colliders

  // Adds an enabled collider at pose. Bad sizes (negative, NaN) are logged and clamped to a
  // small positive size; a capsule shorter than its diameter becomes a sphere-like capsule.
  ColliderId AddCollider(const ColliderDesc& desc, const Pose& pose);
  // Removes it; its trigger pairs end without exit events. Unknown ids are ignored.
  void RemoveCollider(ColliderId id);
  bool IsValid(ColliderId id) const;
  // The description as last set, or nullptr for an unknown id.
  const ColliderDesc* Describe(ColliderId id) const;
  const Pose* PoseOf(ColliderId id) const;

  // Moves the collider (its bounds are refreshed at once).
  void SetPose(ColliderId id, const Pose& pose);
  // Replaces shape, size, layer, trigger flag, body and user pointer in one go.
  void SetDesc(ColliderId id, const ColliderDesc& desc);
  void SetLayer(ColliderId id, int layer);
  void SetTrigger(ColliderId id, bool isTrigger);
  // A disabled collider is invisible to queries and triggers; its pairs end without events.
  void SetEnabled(ColliderId id, bool enabled);
  bool IsEnabled(ColliderId id) const;

  // ------------------------------------------------------------------------------------------
  // Queries. maxDistance may be infinite. A ray or segment does not hit a collider that contains
  // its origin (cast the other way to find the far side). Results are world-space.

  // The first hit along origin + t * direction for t in [0, maxDistance]. direction need not be
  // unit length; a zero direction hits nothing.
  bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, ColliderHit* hit,
               LayerMask mask = kAllLayers, TriggerQuery triggers = TriggerQuery::UseGlobal) const;
  // The first hit on the segment from start to end.
  bool Linecast(Vec3 start, Vec3 end, ColliderHit* hit, LayerMask mask = kAllLayers,
                TriggerQuery triggers = TriggerQuery::UseGlobal) const;
  // Appends to out every collider touching the sphere, sorted by id; returns how many.
  int OverlapSphere(Vec3 center, float radius, std::vector<ColliderId>& out,
                    LayerMask mask = kAllLayers,
                    TriggerQuery triggers = TriggerQuery::UseGlobal) const;
  // The same for a box of halfExtents rotated by rotation. Zero extents are allowed (a flat box).
  int OverlapBox(Vec3 center, Vec3 halfExtents, Quat rotation, std::vector<ColliderId>& out,
                 LayerMask mask = kAllLayers,
                 TriggerQuery triggers = TriggerQuery::UseGlobal) const;

  // What TriggerQuery::UseGlobal means; true at first.
  bool queriesHitTriggers = true;

  // ------------------------------------------------------------------------------------------
  // Trigger step

  // Recomputes the trigger pairs: every enabled trigger against every enabled collider whose
  // layers collide in the matrix, where at least one side has a body (or is a mover) and the
  // two do not share a body. Returns the pairs that ended (exits, first) and the pairs that
  // began (enters), each sorted by (first, second). The reference stays valid until the next
  // Step.
  const std::vector<TriggerEvent>& Step();
  // Pairs overlapping as of the last Step, sorted.
  std::vector<std::pair<ColliderId, ColliderId>> TriggerPairs() const;

  // ------------------------------------------------------------------------------------------
  // Layers

  LayerCollisionMatrix& layers() { return layers_; }
  const LayerCollisionMatrix& layers() const { return layers_; }
  void IgnoreLayerCollision(int a, int b, bool ignore = true) {
    layers_.IgnoreLayerCollision(a, b, ignore);
  }
  bool GetIgnoreLayerCollision(int a, int b) const { return layers_.GetIgnoreLayerCollision(a, b); }

  // ------------------------------------------------------------------------------------------
  // For the character mover (and tests)

  // Marks a collider as a mover's own shape: it counts as moving for trigger pairs like one
  // with a body.
  void SetMoving(ColliderId id, bool moving);
  struct SweepHit {
    float fraction = 1.0f;  // of the way from start to end
    Vec3 normal{};          // facing the moving capsule
    ColliderId collider{};
  };
  // Sweeps an upright (y-axis) capsule from start to end centre against solid (non-trigger)
  // colliders on the layers in mask, skipping self. Hits whose surface faces away from the
  // motion are ignored, so a capsule resting against a wall can slide off it.
  bool SweepCapsule(Vec3 start, Vec3 end, float radius, float height, LayerMask mask,
                    ColliderId self, SweepHit* hit) const;
  // The push needed to move an upright capsule at centre out of the solid colliders on mask
  // (skipping self), resolving the deepest contact first; zero when it does not penetrate.
  Vec3 ComputePenetration(Vec3 centre, float radius, float height, LayerMask mask, ColliderId self,
                          int iterations = 4) const;
  // Gathers the solid colliders on mask (skipping self) whose bounds overlap [lo, hi], so that
  // the capsule sweeps and push-outs that follow with the same mask and self, whose bounds lie
  // inside, pick from those few instead of searching the level each (a mover's one move). Only
  // a saving: the answers are the same with or without, and any change to the world (a
  // collider added, removed, moved or changed) drops what was gathered.
  void PrepareCapsuleQueries(Vec3 lo, Vec3 hi, LayerMask mask, ColliderId self) const;

  // Number of static boxes currently in the static grid (tests and benches).
  int StaticGridBoxCount() const;

 private:
  std::unique_ptr<physics_detail::WorldState> impl_;
  LayerCollisionMatrix layers_;
};

}  // namespace cubby
