// CharacterController: a Collider whose world copy is a CharacterMover's capsule.
#include "engine/physics/CharacterController.h"

#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace cubby {

// A CharacterMover starts with its centre one metre up; the controller starts at zero, and Create
// passes that on.
CharacterController::CharacterController() { SetCenter({0, 0, 0}); }
CharacterController::~CharacterController() = default;

void CharacterController::FillShape(ColliderDesc& d) const {
  d.shape = ShapeKind::Capsule;
  d.radius = radius_;
  d.height = height_;
}

// The mover adds its own capsule to the world, so the base version is not called and the id
// returned is the mover's. Only the position is taken from the pose, as the capsule stays upright
// and unscaled.
ColliderId CharacterController::Create(PhysicsWorld& world, const ColliderDesc& desc,
                                       const Pose& pose) {
  mover_ = std::make_unique<CharacterMover>(world, desc.layer, desc.body, desc.user);
  // The radius goes first because SetHeight raises the height to twice the current radius. For
  // radius 0.2 and height 0.6, the reverse order would meet the default radius 0.5 and leave the
  // height at 1.
  mover_->SetRadius(radius_);
  mover_->SetHeight(height_);
  mover_->SetCenter(desc.center);
  mover_->SetPosition(pose.position);
  return mover_->collider();
}

// Destroying the mover removes its collider from the world.
void CharacterController::Release(PhysicsWorld&) { mover_.reset(); }

void CharacterController::SyncPose(PhysicsWorld&) { Prepare(); }

void CharacterController::SetRadius(float r) {
  radius_ = r;
  if (mover_) mover_->SetRadius(r);
}

void CharacterController::SetHeight(float h) {
  height_ = h;
  if (mover_) mover_->SetHeight(h);
}

// Needs a live mover, so callers check for one first.
void CharacterController::Prepare() {
  mover_->slopeLimit = slopeLimit;
  mover_->stepOffset = stepOffset;
  mover_->skinWidth = skinWidth;
  if (mover_->center() != center()) mover_->SetCenter(center());
  if (mover_->layer() != gameObject()->layer()) mover_->SetLayer(gameObject()->layer());
  Rigidbody* body = attachedRigidbody();
  BodyId bodyId = body ? body->bodyId() : 0;
  if (mover_->body() != bodyId) mover_->SetBody(bodyId);
  Vec3 p = transform()->position();
  // SetPosition clears the fall speed, so it is called only on a real difference; otherwise
  // gravity could not build up from frame to frame.
  if (p != mover_->position()) mover_->SetPosition(p);
}

// Has to follow each move, or the next Prepare would see the old object position and teleport the
// mover back.
void CharacterController::WriteBack() { transform()->SetPosition(mover_->position()); }

bool CharacterController::SimpleMove(Vec3 velocity) {
  if (!mover_) return false;
  Prepare();
  mover_->SimpleMove(velocity, time().deltaTime);
  WriteBack();
  return mover_->isGrounded();
}

uint32_t CharacterController::Move(Vec3 displacement) {
  if (!mover_) return 0;
  Prepare();
  uint32_t flags = mover_->Move(displacement);
  WriteBack();
  return flags;
}

}  // namespace cubby
