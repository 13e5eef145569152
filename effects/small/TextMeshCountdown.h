// TextMeshCountdown: a countdown number written in the 3D scene, turned to face the camera.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/ui/TextMesh.h"

namespace cubby::effects {

// Every frame the text's forward is set to the opposite of the camera's forward, so its readable
// face (which looks along its forward) turns to the camera. Unset fields are skipped (with one
// warning each).
class TextMeshCountdown : public Component {
 public:
  Ref<Transform> cameraTransform;
  Ref<TextMesh> textMesh;

  void Update() override;
  // Sets the text to the decimal digits of second; anim changes nothing (kept for callers).
  void SetCoutdownTime(int second, bool anim);

 private:
  bool warnedCamera_ = false, warnedText_ = false;
};

}  // namespace cubby::effects
