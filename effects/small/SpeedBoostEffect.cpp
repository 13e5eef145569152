// Showing, hiding and placing the foot effects.
#include "effects/small/SpeedBoostEffect.h"

#include "engine/scene/GameObject.h"

namespace cubby::effects {

namespace {

void Show(const Ref<Transform>& t, bool on) {
  if (!t) return;
  GameObject* go = t->gameObject();
  // An object already on its way out (destroyed with the character) is left to go.
  if (go && !go->IsDestroying()) go->SetActive(on);
}

void Follow(const Ref<Transform>& vfx, const Ref<Transform>& foot) {
  if (vfx && foot) vfx->SetPosition(foot->position());
}

}  // namespace

void SpeedBoostEffect::OnEnable() {
  Show(vfxLeftTransform, true);
  Show(vfxRightTransform, true);
}

void SpeedBoostEffect::OnDisable() {
  Show(vfxLeftTransform, false);
  Show(vfxRightTransform, false);
}

void SpeedBoostEffect::LateUpdate() {
  Follow(vfxLeftTransform, footLeftTransform);
  Follow(vfxRightTransform, footRightTransform);
}

}  // namespace cubby::effects
