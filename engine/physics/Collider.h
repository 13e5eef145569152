// Base of the collider components: a shape on a scene object that follows the object's
// transform and layer, solid or a trigger, attached to the nearest Rigidbody above it (if any).
// While enabled and active it exists in the world's PhysicsSystem; BoxCollider, SphereCollider,
// CapsuleCollider and CharacterController derive from it.
#pragma once

#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/Component.h"

namespace cubby {

class PhysicsSystem;
class PhysicsWorld;
class Rigidbody;

class Collider : public Component {
 public:
  ~Collider() override;

  bool isTrigger() const { return isTrigger_; }
  void SetTrigger(bool trigger);
  // Offset of the shape from the object's origin, in the object's local space.
  Vec3 center() const { return center_; }
  void SetCenter(Vec3 c);

  // The Rigidbody on this object or the nearest ancestor, or nullptr: the thing that moves
  // this collider (for a character's trigger on a child, the character's body).
  Rigidbody* attachedRigidbody() const;
  // The collider's id in the physics world while it is enabled, else an invalid id.
  ColliderId id() const { return id_; }

  void OnEnable() override;
  void OnDisable() override;

 protected:
  Collider() = default;
  // Fills the shape part of desc (shape kind and sizes); center and trigger are set by the base.
  virtual void FillShape(ColliderDesc& desc) const = 0;
  // Puts the collider into world; the default adds a plain collider.
  virtual ColliderId Create(PhysicsWorld& world, const ColliderDesc& desc, const Pose& pose);
  virtual void Release(PhysicsWorld& world);
  // Moves the world's copy to the transform's current placement.
  virtual void SyncPose(PhysicsWorld& world);
  // Pushes changed settings to the world (call from setters of derived classes).
  void SettingsChanged();
  ColliderDesc BuildDesc() const;
  Pose CurrentPose() const;

 private:
  friend class PhysicsSystem;
  // Brings the world's copy up to date with the transform, layer and body; called by the system.
  void Sync(PhysicsSystem& system);
  // The layer and rigid body part of Sync, leaving the pose as last synced.
  void SyncLayer(PhysicsSystem& system);

  bool isTrigger_ = false;
  Vec3 center_{};
  PhysicsSystem* system_ = nullptr;

 protected:
  ColliderId id_{};

 private:
  // Last values pushed to the world, to skip unchanged ones.
  int syncedLayer_ = -1;
  BodyId syncedBody_ = 0;
};

}  // namespace cubby
