// Shining: a shine that sweeps across the picture of a UI image or a sprite, again and again.
#pragma once

#include <memory>

#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"
#include "engine/ui/UiImage.h"

namespace cubby::effects {

// Drives a material's "_Width" and "_TimeController" (see ShineShader.h). On creation it finds
// the UiImage and the SpriteRenderer on its object; while enabled it sweeps the image's material,
// or else the sprite's, or does nothing when the object has neither. A picture that has no
// material of its own is given a new shine material, since its default one cannot shine.
//
// One sweep: "_Width" = width; t = 0; while t <= shiningTime: t += frame time,
// "_TimeController" = -0.3 + 1.6 x clamp01(t / shiningTime), next frame; then a 1 second wait.
// Sweeps repeat until the component is disabled or its object deactivated; enabling starts anew.
class Shining : public Component {
 public:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  float width() const { return width_; }
  float shiningTime() const { return shiningTime_; }
  // The material being swept (null before the first enable, or with neither picture).
  const std::shared_ptr<Material>& target() const { return target_; }

 private:
  Routine Sweep(std::shared_ptr<Material> material);

  float width_ = 0.2f;
  float shiningTime_ = 1.0f;
  Ref<UiImage> image_;
  Ref<SpriteRenderer> sprite_;
  WaitSeconds waitForSeconds_{1.0f};
  std::shared_ptr<Material> target_;
};

}  // namespace cubby::effects
