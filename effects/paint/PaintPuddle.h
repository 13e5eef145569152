// PaintPuddle: a paint puddle's trigger zone and colour. A character entering it stops printing;
// leaving it starts a fresh trail of footprints in this puddle's colour.
#pragma once

#include "engine/math/Math.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace cubby::effects {

class FootStepParticleController;

// Sits on an object with a trigger collider. The collider of a character reaches it through
// OnTriggerEnter/Exit; the character's FootStepParticleController is looked up on the object of
// the collider's attached rigid body (a character's trigger is a child of its body's root).
class PaintPuddle : public Component {
 public:
  // The puddle's visible surface; its per-renderer "_Color" shows `color`.
  Ref<Renderer> renderer;
  Color color = Color::White();
  // Seconds each footprint lives; also part of the trail's total time.
  float fadeDuration = 5.0f;
  // Seconds over which the paint on the feet wears off.
  float stickDuration = 3.0f;

  // Writes `color` to the renderer's property block as "_Color", so every puddle shows its own
  // colour while sharing one material. Nothing without a renderer.
  void UpdateMaterialProperty();

  void Start() override { UpdateMaterialProperty(); }
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

  // The controller on the object of other's attached rigid body, or null (no body, no
  // controller).
  static FootStepParticleController* ControllerOf(Collider& other);
};

}  // namespace cubby::effects
