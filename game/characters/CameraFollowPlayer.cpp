// CameraFollowPlayer: the eased follow of the game camera.
#include "game/characters/CameraFollowPlayer.h"

#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"

namespace cubby::game {

void CameraFollowPlayer::SetTarget(Transform* followed, Vec3 fromTarget) {
  target = followed;
  offset = fromTarget;
}

void CameraFollowPlayer::Awake() { cameraTransform_ = transform(); }

void CameraFollowPlayer::LateUpdate() {
  Transform* t = target.Get();
  if (!t || !cameraTransform_) return;
  // Vec3::Lerp clamps the factor to 1.
  cameraTransform_->SetPosition(Vec3::Lerp(cameraTransform_->position(), t->position() + offset,
                                           time().deltaTime * kFollowRate));
}

}  // namespace cubby::game
