// Private detail of PhysicsWorld: the Bullet objects behind each collider and merged mesh, and
// the conversions between our math types and Bullet's. Included only from engine/physics.
#pragma once

#include <btBulletCollisionCommon.h>

#include <memory>
#include <vector>

#include "engine/physics/PhysicsWorld.h"

namespace cubby::physics_detail {

inline btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }

// What a btCollisionObject stands for, kept in its user index 2.
enum Role : int { kColliderObject = 0, kMergedMesh = 1, kQueryObject = 2 };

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
  uint32_t generation = 1;
  bool alive = false;
  bool enabled = true;
  bool moving = false;     // a mover's own shape
  bool everMoved = false;  // a static box moved after it was added is never merged
  int mergedMesh = -1;     // which merged mesh holds it, -1 when none
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;

  bool HasMotion() const { return desc.body != 0 || moving; }
  bool Mergeable() const {
    return alive && enabled && desc.shape == ShapeKind::Box && !HasMotion() && !everMoved;
  }
};

struct MergedMesh {
  int layer = 0;
  bool trigger = false;
  std::unique_ptr<btTriangleMesh> triangles;
  std::unique_ptr<btBvhTriangleMeshShape> shape;
  std::unique_ptr<btCollisionObject> object;
  std::vector<uint32_t> owners;  // collider index of each triangle
};

// Computes the world shape of desc at pose, clamping bad sizes.
WorldShape ComputeWorldShape(const ColliderDesc& desc, const Pose& pose);
// A Bullet shape for a world shape (scale already applied).
std::unique_ptr<btCollisionShape> MakeShape(const WorldShape& shape);
// Whether p lies inside (or on) the shape.
bool Contains(const WorldShape& shape, Vec3 p);

}  // namespace cubby::physics_detail
