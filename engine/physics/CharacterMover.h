// A capsule that walks through a PhysicsWorld: collide-and-slide against solid colliders on the
// layers its own layer collides with (the layer matrix is read on every move), stepping over
// small ledges, standing on walkable floors and falling under gravity. Used by the
// CharacterController component and directly by tests and benches.
#pragma once

#include <cmath>

#include "engine/physics/PhysicsWorld.h"

namespace cubby {

class CharacterMover {
 public:
  // Adds the mover's capsule to world on layer, as part of body (0 for none), at the origin.
  // The world must outlive the mover.
  CharacterMover(PhysicsWorld& world, int layer = Layer::Default, BodyId body = 0,
                 void* user = nullptr);
  ~CharacterMover();
  CharacterMover(const CharacterMover&) = delete;
  CharacterMover& operator=(const CharacterMover&) = delete;

  // --- shape; centre is relative to position(), the capsule stays upright ---
  Vec3 center() const { return center_; }
  float radius() const { return radius_; }
  float height() const { return height_; }
  void SetCenter(Vec3 c);
  // Negative or non-finite values are logged and replaced by the smallest allowed size; a
  // height below the diameter is raised to it.
  void SetRadius(float r);
  void SetHeight(float h);
  // Steepest floor in degrees the mover stands on and walks up; steeper is treated as a wall.
  float slopeLimit = 45.0f;
  // Tallest ledge walked up without a jump, in metres (at most height).
  float stepOffset = 0.3f;
  // Gap kept between the capsule and what it touches.
  float skinWidth = 0.02f;
  // Downward acceleration of SimpleMove in m/s^2 (positive number).
  float gravity = 9.81f;

  // --- placement ---
  // The object's position (the capsule's centre is position + center). Setting it teleports
  // without collision and clears the fall speed.
  Vec3 position() const { return position_; }
  void SetPosition(Vec3 p);
  void SetLayer(int layer);
  int layer() const { return layer_; }
  void SetBody(BodyId body);
  BodyId body() const { return body_; }
  // A disabled mover does not move and its capsule leaves queries and triggers.
  void SetEnabled(bool enabled);
  bool enabled() const { return enabled_; }
  ColliderId collider() const { return collider_; }

  // --- moving ---
  // Moves by displacement this frame, sliding along what it hits; returns CollisionFlags.
  uint32_t Move(Vec3 displacement);
  // Moves horizontally at velocity (its y is ignored) for dt seconds, with gravity accumulated
  // while in the air and dropped once grounded. Returns isGrounded().
  bool SimpleMove(Vec3 velocity, float dt);
  bool isGrounded() const { return grounded_; }
  uint32_t collisionFlags() const { return flags_; }
  // The displacement of the last move divided by its dt (zero after Move, which has no dt).
  Vec3 velocity() const { return velocity_; }

 private:
  // Moves centre by delta with collide-and-slide; vertical passes stop on floors whose normal
  // has a y of at least walkableY.
  Vec3 Slide(Vec3 centre, Vec3 delta, bool vertical, LayerMask mask, float walkableY);
  void SyncCollider();

  PhysicsWorld& world_;
  ColliderId collider_;
  Vec3 center_{0, 1, 0};
  float radius_ = 0.5f;
  float height_ = 2.0f;
  Vec3 position_{};
  int layer_ = Layer::Default;
  BodyId body_ = 0;
  void* user_ = nullptr;
  bool enabled_ = true;
  bool grounded_ = false;
  uint32_t flags_ = CollisionFlags::None;
  float fallSpeed_ = 0.0f;
  Vec3 velocity_{};
  // cos(slopeLimit) for the slopeLimit it was worked out for (kept: slopeLimit rarely changes).
  float walkableFor_ = NAN;
  float walkableY_ = 0.0f;
};

}  // namespace cubby
