// Plain value types shared by the physics world, its queries and the character mover.
#pragma once

#include <cstdint>

#include "engine/math/Math.h"
#include "engine/scene/Layers.h"

namespace cubby {

// A collider in a PhysicsWorld: a slot index and the generation of that slot, so that a handle
// to a removed collider never aliases a newer one that reuses the slot.
struct ColliderId {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 is never a live generation
  bool valid() const { return generation != 0; }
  explicit operator bool() const { return valid(); }
  bool operator==(const ColliderId&) const = default;
  auto operator<=>(const ColliderId&) const = default;
};

// A kinematic rigid body: a grouping id. Colliders carrying the same non-zero body belong to one
// moving thing; a query or trigger event can name the body a collider is attached to. 0 = none.
using BodyId = uint32_t;

enum class ShapeKind : uint8_t { Box, Sphere, Capsule };

// What a collider is, in its object's local frame.
struct ColliderDesc {
  ShapeKind shape = ShapeKind::Box;
  Vec3 center{};           // offset from the object's origin, in local space
  Vec3 size{1, 1, 1};      // box: full edge lengths
  float radius = 0.5f;     // sphere and capsule
  float height = 2.0f;     // capsule: total length including both caps
  int direction = 1;       // capsule axis: 0 = x, 1 = y, 2 = z (local)
  bool isTrigger = false;  // triggers report overlaps and never block
  int layer = Layer::Default;
  BodyId body = 0;       // 0: a static collider (level geometry)
  void* user = nullptr;  // the owner's pointer, handed back by queries and events
};

// Where a collider's object is in the world. Scale multiplies the local shape.
struct Pose {
  Vec3 position{};
  Quat rotation{};
  Vec3 scale{1, 1, 1};
};

// How a query treats trigger colliders: as the world's queriesHitTriggers says, never, or always.
enum class TriggerQuery : uint8_t { UseGlobal, Ignore, Collide };

struct ColliderHit {
  float distance = 0.0f;  // from the ray's origin along its direction
  Vec3 point{};
  Vec3 normal{};  // unit surface normal facing the ray
  ColliderId collider{};
  void* user = nullptr;  // the collider's user pointer
};

enum class TriggerEventKind : uint8_t { Enter, Exit };

// One change of a trigger pair on a physics step. first < second by id, so the order is stable.
struct TriggerEvent {
  TriggerEventKind kind = TriggerEventKind::Enter;
  ColliderId first{};
  ColliderId second{};
  void* firstUser = nullptr;
  void* secondUser = nullptr;
};

// Which sides of a character mover touched something during one move.
namespace CollisionFlags {
inline constexpr uint32_t None = 0;
inline constexpr uint32_t Sides = 1;
inline constexpr uint32_t Above = 2;
inline constexpr uint32_t Below = 4;
}  // namespace CollisionFlags

}  // namespace cubby
