// A swinging door: a panel turning about its middle, pushed open by a unit's body crossing it
// and swinging back about its closed yaw with a damped oscillation once the body has left.
#pragma once

#include "core/MulticastCallback.h"
#include "engine/scene/Component.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Object.h"

namespace cubby {
class BoxCollider;
class Collider;
class Transform;
}  // namespace cubby

namespace cubby::variant {

class DoorView : public Component {
 public:
  static constexpr float kColliderRadius = 0.8f;

  // Every physics step a body is inside the door.
  core::MulticastCallback<Collider*> COLLISION;

  BoxCollider* _box = nullptr;  // the panel; its local x runs across the doorway
  float _angleOffset = 15;
  float _lerpFactor = 6;
  float _speedFading = 0.97f;

  void Awake() override;
  void FixedUpdate() override;

  float speed() const { return _speed; }
  float startAngle() const { return _startAngle; }

 private:
  float _speed = 0;
  float _angle = 0;
  float _startAngle = 0;
  Ref<Transform> _lastDetectedCollisionTarget;
  LayerMask _layerMask = 0;
};

}  // namespace cubby::variant
