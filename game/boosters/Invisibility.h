// Invisibility: for a while the player's hider cannot be caught and is drawn with a ghostly body
// material.
#pragma once

#include <memory>

#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"

namespace cubby {
class Material;
}  // namespace cubby

namespace cubby::game {

class Hider;

// A scene component that outlives the levels; its routine runs on it, so stopping its routines
// cancels the effect, and a routine stopped early (the level cleared, the app quitting) gives the
// hider, when it still exists, its material and its catchability back.
class Invisibility final : public Component {
 public:
  // The name in the "booster" event.
  static constexpr const char* kName = "invisibility";

  // Seconds the effect lasts.
  float duration = 5.0f;
  // Replaces the first material of the hider's body renderer while the effect lasts.
  std::shared_ptr<Material> material;

  // The routine: swaps the body material and clears canBeCaught at once, waits seconds, then puts
  // the material back and sets canBeCaught again.
  Routine MakeHiderInvisibleForSeconds(Hider& hider, float seconds);
  // Starts the routine with the component's own duration.
  void ApplyToTarget(Hider& hider);

  void OnApplicationQuit() override { StopAllRoutines(); }
};

}  // namespace cubby::game
