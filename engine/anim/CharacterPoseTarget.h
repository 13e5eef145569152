// Sends an animator's pose to the part matrices of the CharacterRenderer on the same object.
#pragma once

#include <array>

#include "engine/anim/BodyPose.h"
#include "engine/scene/Component.h"

namespace cubby {

class CharacterRenderer;

// Put it next to a CharacterRenderer and an Animator: Awake registers it as the animator's pose
// target. Each pose sets renderer.pose[i] = offset(part).Apply(rest[i], model height) for the
// model's parts that have a body part name; other parts keep their rest placement.
class CharacterPoseTarget final : public Component, public IPoseTarget {
 public:
  void Awake() override;
  void OnDestroy() override;
  void ApplyPose(const BodyPose& pose) override;

 private:
  void MapParts();
  CharacterRenderer* renderer_ = nullptr;
  // For each model part: its body part index, or -1.
  std::vector<int> partOf_;
  const void* mappedModel_ = nullptr;
};

}  // namespace cubby
