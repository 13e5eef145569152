// Opacity and interaction switches for a whole UI subtree.
#pragma once

#include "engine/scene/Component.h"

namespace cubby {

class GameObject;

// Multiplies its own and its descendants' drawing alpha; interactable false disables every
// Button below; blocksRaycasts false lets the pointer pass through everything below. Nested
// groups combine (alphas multiply, switches must all be on). A disabled group has no effect.
class CanvasGroup final : public Component {
 public:
  float alpha = 1.0f;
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
};

}  // namespace cubby
