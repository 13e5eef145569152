// Combining the canvas groups up a UI hierarchy.
#include "engine/ui/CanvasGroup.h"

#include "engine/math/Math.h"
#include "engine/scene/GameObject.h"

namespace cubby {

CanvasGroup::State CanvasGroup::Combine(State s) const {
  if (!enabled()) return s;
  s.alpha *= alpha_;
  s.interactable = s.interactable && interactable;
  s.blocksRaycasts = s.blocksRaycasts && blocksRaycasts;
  return s;
}

CanvasGroup::State CanvasGroup::Effective(const GameObject& object) {
  State s;
  // The walk starts at the object itself and goes up to the root. Order does not matter, since
  // products and logical ands commute: a 0.5 group inside another 0.5 group gives 0.25.
  for (Transform* t = object.transform(); t; t = t->parent())
    for (CanvasGroup* g : t->gameObject()->GetComponents<CanvasGroup>()) s = g->Combine(s);
  return s;
}

}  // namespace cubby
