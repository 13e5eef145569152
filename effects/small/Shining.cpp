// The shine sweep routine and the choice of the material it drives.
#include "effects/small/Shining.h"

#include <algorithm>

#include "effects/small/ShineShader.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"

namespace cubby::effects {

void Shining::Awake() {
  image_ = gameObject()->GetComponent<UiImage>();
  sprite_ = gameObject()->GetComponent<SpriteRenderer>();
}

void Shining::OnEnable() {
  target_ = nullptr;
  if (UiImage* image = image_.Get()) {
    if (!image->material) image->material = CreateUiShineMaterial();
    target_ = image->material;
  } else if (SpriteRenderer* sprite = sprite_.Get()) {
    if (!sprite->sharedMaterial()) sprite->SetSharedMaterial(CreateSpriteShineMaterial());
    target_ = sprite->sharedMaterial();
  }
  if (target_) StartRoutine(Sweep(target_));
}

// Routines outlive a disabled component; stopping here keeps one sweep per enable.
void Shining::OnDisable() { StopAllRoutines(); }

Routine Shining::Sweep(std::shared_ptr<Material> material) {
  for (;;) {
    material->SetFloat("_Width", width_);
    float t = 0.0f;
    while (t <= shiningTime_) {
      t += time().deltaTime;
      float k = shiningTime_ > 0 ? std::clamp(t / shiningTime_, 0.0f, 1.0f) : 1.0f;
      material->SetFloat("_TimeController", -0.3f + 1.6f * k);
      co_await NextFrame{};
    }
    co_await waitForSeconds_;
  }
}

}  // namespace cubby::effects
