// Opacity and interaction switches for a whole UI subtree.
#pragma once

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/tween/IFadeable.h"

namespace cubby {

class GameObject;

// Multiplies its own and its descendants' drawing alpha; interactable false disables every
// Button below; blocksRaycasts false lets the pointer pass through everything below. Nested
// groups combine (alphas multiply, switches must all be on). A disabled group has no effect. Its
// alpha is what a fade tween drives (Tweens::Fade).
class CanvasGroup final : public Component, public IFadeable {
 public:
  // Opacity, kept in [0, 1].
  float alpha() const override { return alpha_; }
  void SetAlpha(float a) override { alpha_ = Clamp01(a); }
  bool interactable = true;
  bool blocksRaycasts = true;

  struct State {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
  };
  // What the groups on object and its ancestors add up to.
  static State Effective(const GameObject& object);
  // parent combined with this group (when enabled).
  State Combine(State parent) const;

 private:
  float alpha_ = 1.0f;
};

}  // namespace cubby
