// The animator-to-character-renderer bridge.
#include "engine/anim/CharacterPoseTarget.h"

#include "engine/anim/Animator.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"

namespace cubby {

// Turns each pose from the animator into one placement per model part of the renderer on the same
// object. Awake finds the renderer and registers with the animator; ApplyPose then looks up each
// part's body part in a table built by MapParts, which is rebuilt when the model's part array
// changes. OnDestroy unregisters, so the animator does not keep a pointer to a destroyed target.
void CharacterPoseTarget::Awake() {
  renderer_ = gameObject()->GetComponent<CharacterRenderer>();
  if (auto* animator = gameObject()->GetComponent<Animator>()) animator->SetPoseTarget(this);
}

void CharacterPoseTarget::OnDestroy() {
  if (auto* animator = gameObject()->GetComponent<Animator>()) animator->SetPoseTarget(nullptr);
}

void CharacterPoseTarget::MapParts() {
  const CharacterModel& model = renderer_->model();
  partOf_.assign(model.parts.size(), -1);
  for (size_t i = 0; i < model.parts.size(); ++i)
    if (auto part = BodyPartFromName(model.parts[i].name)) partOf_[i] = static_cast<int>(*part);
  // The part array's address stands for the model, so ApplyPose can notice a swap without
  // comparing names.
  mappedModel_ = model.parts.empty() ? nullptr : model.parts.data();
}

void CharacterPoseTarget::ApplyPose(const BodyPose& pose) {
  if (!renderer_) return;
  const CharacterModel& model = renderer_->model();
  // The model may be swapped at run time (SetModel): map its parts again when it changes.
  if (mappedModel_ != (model.parts.empty() ? nullptr : model.parts.data()) ||
      partOf_.size() != model.parts.size())
    MapParts();
  renderer_->pose.resize(model.parts.size());
  for (size_t i = 0; i < model.parts.size(); ++i) {
    int p = partOf_[i];
    renderer_->pose[i] =
        p < 0 ? model.parts[i].rest
              : pose.parts[static_cast<size_t>(p)].Apply(model.parts[i].rest, model.height);
  }
}

}  // namespace cubby
