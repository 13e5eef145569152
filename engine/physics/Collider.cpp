// Collider: joins and leaves the world's PhysicsSystem with its enable state and keeps the
// world's copy in step with the transform, layer and attached rigid body.
#include "engine/physics/Collider.h"

#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"

namespace cubby {

Collider::~Collider() {
  if (system_ && id_) {
    Release(system_->physics());
    system_->Unregister(*this);
  }
}

Rigidbody* Collider::attachedRigidbody() const {
  return gameObject() ? gameObject()->GetComponentInParent<Rigidbody>() : nullptr;
}

// FillShape supplies what differs between collider types; the rest is filled in here for all of
// them. A body id of 0 means no rigid body.
ColliderDesc Collider::BuildDesc() const {
  ColliderDesc d;
  FillShape(d);
  d.center = center_;
  d.isTrigger = isTrigger_;
  d.layer = gameObject() ? gameObject()->layer() : Layer::Default;
  Rigidbody* body = attachedRigidbody();
  d.body = body ? body->bodyId() : 0;
  d.user = const_cast<Collider*>(this);
  return d;
}

Pose Collider::CurrentPose() const {
  Transform* t = transform();
  return Pose{t->position(), t->rotation(), t->lossyScale()};
}

// Create, Release and SyncPose are the steps a subclass can replace when something else owns the
// world's copy, as CharacterController does with its mover.
ColliderId Collider::Create(PhysicsWorld& world, const ColliderDesc& desc, const Pose& pose) {
  return world.AddCollider(desc, pose);
}

void Collider::Release(PhysicsWorld& world) { world.RemoveCollider(id_); }

void Collider::SyncPose(PhysicsWorld& world) { world.SetPose(id_, CurrentPose()); }

void Collider::OnEnable() {
  system_ = &PhysicsSystem::Of(world());
  ColliderDesc d = BuildDesc();
  id_ = Create(system_->physics(), d, CurrentPose());
  // Remembers what the world was given, so that SyncLayer can tell when the layer or body has
  // changed.
  syncedLayer_ = d.layer;
  syncedBody_ = d.body;
  system_->Register(*this);
}

void Collider::OnDisable() {
  if (!system_ || !id_) return;
  Release(system_->physics());
  // Cleared only after Release, which needs the id. From here on SettingsChanged and Sync return
  // early until the next OnEnable.
  id_ = {};
  system_->Unregister(*this);
}

void Collider::SetTrigger(bool trigger) {
  isTrigger_ = trigger;
  SettingsChanged();
}

void Collider::SetCenter(Vec3 c) {
  center_ = c;
  SettingsChanged();
}

// While the collider is disabled the new value just stays in its field, and OnEnable builds the
// descriptor from it.
void Collider::SettingsChanged() {
  if (!system_ || !id_) return;
  ColliderDesc d = BuildDesc();
  system_->physics().SetDesc(id_, d);
  syncedLayer_ = d.layer;
  syncedBody_ = d.body;
}

void Collider::Sync(PhysicsSystem& system) {
  if (!id_) return;
  SyncLayer(system);
  SyncPose(system.physics());
}

// Compares with the last values sent, so an unchanged object costs no descriptor update. After a
// move from layer 0 to 8, the first call writes 8 and the next finds nothing to do.
void Collider::SyncLayer(PhysicsSystem& system) {
  if (!id_) return;
  int layer = gameObject()->layer();
  Rigidbody* body = attachedRigidbody();
  BodyId bodyId = body ? body->bodyId() : 0;
  if (layer != syncedLayer_ || bodyId != syncedBody_) {
    // Starts from the world's current descriptor, so the shape, centre and trigger setting stay as
    // the world holds them.
    ColliderDesc d = *system.physics().Describe(id_);
    d.layer = layer;
    d.body = bodyId;
    system.physics().SetDesc(id_, d);
    syncedLayer_ = layer;
    syncedBody_ = bodyId;
  }
}

}  // namespace cubby
