// CameraFollower: an eased follow of one object and an eased field of view.
#include "variant/CameraFollower.h"

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"

namespace cubby::variant {

namespace {
// The point the camera looks at in its default pose: where its view meets the floor.
Vec3 FloorPointInView(const Transform& t) {
  Vec3 f = t.forward();
  // A view that is level or points up has no usable floor point ahead, so a point 10 units along
  // it stands in.
  if (f.y > -0.05f) return t.position() + f * 10.0f;
  // Distance along f to height 0: from height 10 with f.y = -0.5 it is 20.
  float s = -t.position().y / f.y;
  return t.position() + f * s;
}
}  // namespace

void CameraFollower::Awake() {
  camera_ = gameObject()->GetComponent<Camera>();
  _defaultPosition = transform()->position();
  difference = FloorPointInView(*transform()) - _defaultPosition;
  if (camera_) zoomFrom_ = zoomTo_ = camera_->fieldOfView;
}

void CameraFollower::ResetPosition() {
  // The target must go too, or the next LateUpdate would pull the camera back towards it.
  player = Ref<GameObject>();
  transform()->SetPosition(_defaultPosition);
}

void CameraFollower::SetTarget(GameObject* target) { player = Ref<GameObject>(target); }

void CameraFollower::Zoom(float fieldOfView, bool animated) {
  if (!camera_) return;
  // Starts from the current angle, so a zoom that interrupts another does not jump.
  zoomFrom_ = camera_->fieldOfView;
  zoomTo_ = fieldOfView;
  zoomElapsed_ = 0;
  zoomTime_ = animated ? ZoomDuration : 0.0f;
  // LateUpdate skips a zoom of zero duration, so the value is set here.
  if (zoomTime_ <= 0) camera_->fieldOfView = fieldOfView;
}

float CameraFollower::zoom() const { return camera_ ? camera_->fieldOfView : zoomTo_; }

void CameraFollower::LateUpdate() {
  float dt = time().deltaTime;
  if (camera_ && zoomElapsed_ < zoomTime_) {
    zoomElapsed_ += dt;
    float t = Clamp01(zoomElapsed_ / zoomTime_);
    // Half the time gives 0.75 of the change.
    t = 1 - (1 - t) * (1 - t);  // ease out
    camera_->fieldOfView = LerpUnclamped(zoomFrom_, zoomTo_, t);
  }
  GameObject* target = player.Get();
  if (!target) return;
  Vec3 wanted = target->transform()->position() - difference;
  // The goal is limited before easing, so the camera glides up to the edge of its range.
  wanted = Vec3::ClampToRadius(wanted, _defaultPosition, Radius);
  Vec3 now = transform()->position();
  transform()->SetPosition(Vec3::Lerp(now, wanted, lerpFactor * dt));
}

}  // namespace cubby::variant
