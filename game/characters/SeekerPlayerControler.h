// SeekerPlayerControler: the seeker in Seek mode, steered with one finger like the player's hider;
// it also runs the catch loop every frame, so a hider is caught the moment it is in the cone.
#pragma once

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Signal.h"
#include "game/characters/HiderList.h"

namespace cubby {
class CharacterController;
class Joystick;
}  // namespace cubby

namespace cubby::game {

class Seeker;

// Added to the seeker's object by the level start, which hands it the joystick and calls Setup.
// Every frame while playing: first every hider the seeker CanCatch is caught (touch or not), then
// the drag steers as for the hider (speed cap 10 m/s); the seeker goes to Seek once when a walk
// starts and to Look once when it ends.
class SeekerPlayerControler final : public Component {
 public:
  static constexpr float kSpeedCap = 10.0f;

  Ref<Seeker> seeker;
  Ref<CharacterController> mover;
  Ref<Joystick> joystick;
  float speedMultiplier = 1.0f;
  Vec3 moveDirection{};
  float moveSpeed = 0.0f;
  bool isMoving = false;
  bool isPlaying = false;
  // The level's hiders, taken from the seeker when the game starts.
  HiderList hiders;

  // Stores both, shapes the mover (centre (0, 0.4, 0), radius 0.4, height 0.8; slope limit as
  // the mover has it), follows the seeker's start and stop events and puts it in Start.
  void Setup(Seeker& target, CharacterController& cc);
  void OnStartGame();
  void OnStopGame() { isPlaying = false; }
  // A new value also sets the seeker's animation speed to it.
  void SetSpeedMultiplier(float value);

  void Update() override;

 private:
  Subscription startSub_, stopSub_;
};

}  // namespace cubby::game
