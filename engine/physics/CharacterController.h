// The character controller component: a capsule collider that moves only when told, with
// collide-and-slide, gravity and grounding (a CharacterMover), writing the result back to its
// object's position. Its capsule stays upright; centre is relative to the object's position.
#pragma once

#include <memory>

#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collider.h"

namespace cubby {

class CharacterController final : public Collider {
 public:
  CharacterController();
  ~CharacterController() override;

  // Shape and motion settings; they take effect at once while enabled.
  float radius() const { return radius_; }
  float height() const { return height_; }
  void SetRadius(float r);
  void SetHeight(float h);
  float slopeLimit = 45.0f;
  float stepOffset = 0.3f;
  float skinWidth = 0.02f;

  // Moves at velocity (y ignored) for this frame's deltaTime, with gravity. Returns isGrounded.
  bool SimpleMove(Vec3 velocity);
  // Moves by displacement with collisions (no gravity); returns CollisionFlags.
  uint32_t Move(Vec3 displacement);
  bool isGrounded() const { return mover_ ? mover_->isGrounded() : false; }
  uint32_t collisionFlags() const { return mover_ ? mover_->collisionFlags() : 0; }
  Vec3 velocity() const { return mover_ ? mover_->velocity() : Vec3{}; }

 protected:
  void FillShape(ColliderDesc& d) const override;
  ColliderId Create(PhysicsWorld& world, const ColliderDesc& desc, const Pose& pose) override;
  void Release(PhysicsWorld& world) override;
  void SyncPose(PhysicsWorld& world) override;

 private:
  // Copies settings to the mover and teleports it to the object when the object was moved.
  void Prepare();
  void WriteBack();

  float radius_ = 0.5f;
  float height_ = 2.0f;
  std::unique_ptr<CharacterMover> mover_;
};

}  // namespace cubby
