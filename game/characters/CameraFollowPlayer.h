// CameraFollowPlayer: keeps the game camera at a fixed offset from the player's character.
#pragma once

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace cubby {
class Transform;
}

namespace cubby::game {

// On the camera's object. After all updates of each frame the camera moves from where it is
// towards target + offset by the factor dt x 10 (at most 1: a long frame lands on the spot); its
// rotation is never touched. The level start sets the target and enables the component once
// the camera's intro move is over; the level end disables it. Without a target it does nothing.
class CameraFollowPlayer final : public Component {
 public:
  static constexpr float kFollowRate = 10.0f;

  Ref<Transform> target;
  // From the character to the camera.
  Vec3 offset{};

  void SetTarget(Transform* followed, Vec3 fromTarget);

  void Awake() override;
  void LateUpdate() override;

 private:
  // The camera's own transform, cached on creation.
  Transform* cameraTransform_ = nullptr;
};

}  // namespace cubby::game
