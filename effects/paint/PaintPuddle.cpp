// The puddle's colour override and its enter/leave handling.
#include "effects/paint/PaintPuddle.h"

#include "effects/paint/FootStepParticleController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"

namespace cubby::effects {

// Shows a puddle's colour on its surface and turns trigger contacts into footprint trails:
// entering stops new prints, leaving starts a trail with the puddle's colour and times.
void PaintPuddle::UpdateMaterialProperty() {
  Renderer* r = renderer.Get();
  if (!r) return;
  // The block is read, changed and written back so that its other overrides survive.
  MaterialPropertyBlock block = r->propertyBlock();
  block.SetColor("_Color", color);
  r->SetPropertyBlock(block);
}

FootStepParticleController* PaintPuddle::ControllerOf(Collider& other) {
  Rigidbody* body = other.attachedRigidbody();
  if (!body) return nullptr;
  return body->gameObject()->GetComponent<FootStepParticleController>();
}

void PaintPuddle::OnTriggerEnter(Collider& other) {
  if (FootStepParticleController* c = ControllerOf(other)) c->StopSpawning();
}

void PaintPuddle::OnTriggerExit(Collider& other) {
  // Show resets the trail's clock, so each exit begins again with fresh paint.
  if (FootStepParticleController* c = ControllerOf(other)) c->Show(color, stickDuration, fadeDuration);
}

}  // namespace cubby::effects
