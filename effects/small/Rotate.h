// Rotate: a steady spin of 100 degrees a second about the vertical axis.
#pragma once

#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace cubby::effects {

// Keeps the object's world Euler angles in its own vector (read before the first frame), so the
// spin stays about the world's vertical whatever the tilt, and the x and z angles never drift.
class Rotate : public Component {
 public:
  static constexpr float kDegreesPerSecond = 100.0f;

  void Start() override;
  void Update() override;

  Vec3 angle() const { return angle_; }

 private:
  Vec3 angle_;
};

}  // namespace cubby::effects
