// HiderPlayerController: the player's hider in Hide mode, steered with one finger through the
// play screen's floating joystick and walked with a character mover.
#pragma once

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Signal.h"

namespace cubby {
class CharacterController;
class Joystick;
}  // namespace cubby

namespace cubby::game {

class Hider;

// Added to the hider's object by the level start, which hands it the joystick and calls SetUp.
// Every frame while playing: a drag longer than 12.5 px (0.25 in joystick values) turns the hider
// towards the drag and walks it along its facing at a speed eased towards
// min(drag x speedMultiplier x 2.75, 8) m/s; a shorter drag, no touch or a caught hider stands
// it still (moveSpeed 0 at once). The hider's state follows the walk: Move once when a walk
// starts, Idle once when it ends (never over Caught: a caught hider keeps its state).
class HiderPlayerController final : public Component {
 public:
  static constexpr float kSpeedCap = 8.0f;

  Ref<Hider> hider;
  Ref<CharacterController> mover;
  Ref<Joystick> joystick;
  // Raised for a while by the speed booster.
  float speedMultiplier = 1.0f;
  // The velocity handed to the mover in the last walking frame.
  Vec3 moveDirection{};
  // Current forward speed in m/s.
  float moveSpeed = 0.0f;
  bool isMoving = false;
  // The controller acts only while this is true (between the hider's start and stop).
  bool isPlaying = false;

  // Stores both, shapes the mover (centre (0, 0.4, 0), radius 0.25, height 0.8, slope limit 60),
  // follows the hider's start and stop events and puts the hider in Idle.
  void SetUp(Hider& target, CharacterController& cc);
  void OnStartGame() { isPlaying = true; }
  void OnStopGame() { isPlaying = false; }
  // A new value also sets the hider's animation speed to it.
  void SetSpeedMultiplier(float value);

  void Update() override;

 private:
  // Dropped with the component, which unsubscribes from a hider that still exists.
  Subscription startSub_, stopSub_;
};

}  // namespace cubby::game
