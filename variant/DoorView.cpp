// DoorView: the push and the damped swing back, one physics step at a time.
#include "variant/DoorView.h"

#include <cmath>

#include "core/LayerUtils.h"
#include "core/MathUtil.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace cubby::variant {

// Turns a door panel each physics step according to the body found across it. A hit on a capsule
// sets the push angle and raises COLLISION; after that the door holds still until the body is far
// enough away, then swings about its starting yaw with a shrinking cosine. The push and the swing
// share _speed, the opening angle in degrees, and _angle, the phase of the swing.
void DoorView::Awake() {
  _startAngle = transform()->eulerAngles().y;
  _layerMask = core::LayerUtils::GetDoorsLayerMask();
}

void DoorView::FixedUpdate() {
  if (!_box) return;
  Transform* t = transform();
  // The panel's centre line at body height, end to end.
  const float width = _box->size().x;
  const Vec3 centre = _box->center();
  Vec3 a = t->TransformPoint(centre - Vec3{width / 2, 0, 0});
  Vec3 b = t->TransformPoint(centre + Vec3{width / 2, 0, 0});
  RaycastHit hit;
  bool found = Physics::Linecast(world(), a, b, hit, _layerMask, TriggerQuery::Ignore) ||
               Physics::Linecast(world(), b, a, hit, _layerMask, TriggerQuery::Ignore);
  if (found && dynamic_cast<CapsuleCollider*>(hit.collider)) {
    Transform* body = hit.collider->transform();
    _lastDetectedCollisionTarget = Ref<Transform>(body);
    Vec3 p = body->position();
    float g = core::MathUtil::GetAngle(p, a);
    // The sign of the cross product tells which side of the line a to b the body is on, and so
    // which way the offset is applied.
    int s = core::MathUtil::Sign((p.x - a.x) * (b.z - a.z) - (p.z - a.z) * (b.x - a.x));
    _speed = Clamp(DeltaAngle(-g - static_cast<float>(s) * _angleOffset, _startAngle), -90, 90);
    t->SetRotation(Quat::Euler(0, _startAngle - _speed, 0));
    // Phase 0 has cosine 1, so the swing begins at exactly the pushed yaw.
    _angle = 0;
    COLLISION.Invoke(hit.collider);
    return;
  }
  if (Transform* body = _lastDetectedCollisionTarget.Get()) {
    Vec3 d = body->position() - a;
    // With a width of 2 the door waits until the body is more than 2.8 from end a, measured on the
    // floor plane.
    if (std::sqrt(d.x * d.x + d.z * d.z) <= width + kColliderRadius) return;
  }
  _angle += _lerpFactor * world().time().fixedDeltaTime;
  t->SetRotation(Quat::Euler(0, _startAngle - std::cos(_angle) * _speed, 0));
  // Fades per step, not per second: about half the swing is left after 23 steps.
  _speed *= _speedFading;
}

}  // namespace cubby::variant
