// SpeedBoostEffect: effect objects kept at a speed-boosted character's feet while it is enabled.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

namespace cubby::effects {

// The speed booster enables it at the boost's start and disables it at the end. The foot effect
// objects exist all the time and are only shown (on enable) and hidden (on disable); after all
// updates of each frame they are moved to the feet. Any of the four may be unset or destroyed
// meanwhile: what is gone is skipped.
class SpeedBoostEffect : public Component {
 public:
  Ref<Transform> footLeftTransform;
  Ref<Transform> footRightTransform;
  Ref<Transform> vfxLeftTransform;
  Ref<Transform> vfxRightTransform;

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
};

}  // namespace cubby::effects
