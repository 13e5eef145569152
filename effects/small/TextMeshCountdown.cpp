// Facing the camera and writing the number.
#include "effects/small/TextMeshCountdown.h"

#include <string>

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"

namespace cubby::effects {

namespace {

// The caller's flag is set before logging, so an unset field costs one warning rather than one
// every frame. The flags are not reset, so a field cleared again later stays quiet.
void WarnOnce(bool& warned, const GameObject& go, const char* field) {
  if (warned) return;
  warned = true;
  Log::Warning("TextMeshCountdown on '" + go.name() + "': " + field + " is not set");
}

}  // namespace

void TextMeshCountdown::Update() {
  if (!textMesh) return WarnOnce(warnedText_, *gameObject(), "textMesh");
  if (!cameraTransform) return WarnOnce(warnedCamera_, *gameObject(), "cameraTransform");
  textMesh->transform()->SetForward(-cameraTransform->forward());
}

void TextMeshCountdown::SetCoutdownTime(int second, bool /*anim*/) {
  // Shares warnedText_ with Update, so whichever runs first gives the only warning.
  if (!textMesh) return WarnOnce(warnedText_, *gameObject(), "textMesh");
  textMesh->SetText(std::to_string(second));
}

}  // namespace cubby::effects
