// A pose target made of child transforms named after the body parts ("body", "head", "handL",
// "handR", "footL", "footR"; case-insensitive, "armL"/"armR" for the hands): each part's local
// placement becomes its rest placement moved by the pose.
#pragma once

#include <array>

#include "engine/anim/BodyPose.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

namespace cubby {

class PartTransformsTarget final : public IPoseTarget {
 public:
  // Looks for the parts among root's descendants (the nearest of each name) and takes their
  // current local placement as rest. size scales the pose's offsets (the character's height).
  explicit PartTransformsTarget(Transform* root, float size = 1.0f);

  void ApplyPose(const BodyPose& pose) override;
  // How many parts were found.
  int partCount() const;

 private:
  struct Part {
    Ref<Transform> transform;
    Vec3 position{};
    Quat rotation{};
    Vec3 scale{1, 1, 1};
  };
  std::array<Part, kBodyPartCount> parts_{};
  float size_;
};

}  // namespace cubby
