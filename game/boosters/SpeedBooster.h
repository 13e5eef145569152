// SpeedBooster: for 10 s the player's character runs faster (its controller's speed multiplier,
// which also speeds its animation, times boostValue) with sparks at its feet; the last 2 s ease
// the multiplier back.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"
#include "engine/tween/Tween.h"

namespace cubby::effects {
class SpeedBoostEffect;
}  // namespace cubby::effects

namespace cubby::game {

class HiderPlayerController;
class SeekerPlayerControler;

// A scene component that outlives the levels. Timeline of one boost of `second` seconds: at once
// the multiplier m becomes m x boostValue and the feet effect is switched on; at second - 2 a 2 s
// value tween (the default ease) takes the multiplier from its value then back to m and switches
// the effect off on its every update. The routine ends when the tween starts; the tween runs on
// by itself (tweenSlowdown) and dies with the controller.
class SpeedBooster final : public Component {
 public:
  static constexpr const char* kName = "speed";
  // The length SetTarget gives the boost, and the ease-back at its end.
  static constexpr float kSeconds = 10.0f;
  static constexpr float kEaseBackSeconds = 2.0f;

  float boostValue = 1.5f;
  // The running ease-back, so Stop can cancel it.
  TweenHandle tweenSlowdown;

  // Start BoostSpeed(controller, 10) on this component.
  void SetTarget(HiderPlayerController& hiderPlayerController);
  void SetTarget(SeekerPlayerControler& seekerPlayerControler);
  // The boost routines. The hider's feet effect is the SpeedBoostEffect on its movingEffect's
  // object (a missing one is warned about); the seeker's the one on its own object, if any.
  Routine BoostSpeed(HiderPlayerController& controller, float second);
  Routine BoostSpeed(SeekerPlayerControler& controller, float second);
  // Stops every routine on the component and cancels a running ease-back without completing it.
  // A boost stopped before its ease-back switches the feet effect off, if it still exists.
  void Stop();

  void OnApplicationQuit() override { Stop(); }

 private:
  template <typename Controller>
  Routine Boost(Controller& controller, effects::SpeedBoostEffect* effect, float second);
};

}  // namespace cubby::game
