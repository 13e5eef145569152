// HiderPlayerController: set-up, the speed multiplier and the per-frame steering of the hider.
#include "game/characters/HiderPlayerController.h"

#include "engine/physics/CharacterController.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Joystick.h"
#include "game/characters/Hider.h"
#include "game/characters/PlayerSteering.h"

namespace cubby::game {

void HiderPlayerController::SetUp(Hider& target, CharacterController& cc) {
  hider = &target;
  mover = &cc;
  // Half the height of 0.8 as the centre makes the capsule span y 0 to 0.8, its bottom at the
  // object's origin.
  cc.SetCenter({0.0f, 0.4f, 0.0f});
  cc.SetRadius(0.25f);
  cc.SetHeight(0.8f);
  cc.slopeLimit = 60.0f;
  startSub_ = target.OnStartGame.Subscribe([this] { OnStartGame(); });
  stopSub_ = target.OnStopGame.Subscribe([this] { OnStopGame(); });
  target.ToIdleState();
}

void HiderPlayerController::SetSpeedMultiplier(float value) {
  if (value == speedMultiplier) return;
  speedMultiplier = value;
  if (hider) hider->SetAnimationSpeed(value);
}

void HiderPlayerController::Update() {
  if (!isPlaying) return;
  Hider* h = hider.Get();
  if (!h) return;
  const bool caught = h->state == Hider::State::Caught;
  const PlayerSteering::Drag drag = PlayerSteering::Read(joystick.Get());
  if (drag.Steers() && !caught) {
    // From rest, a drag of 2 at multiplier 1 aims for 5.5 m/s; a 0.02 s frame covers 0.4 of the
    // gap, giving 2.2 m/s.
    moveDirection = PlayerSteering::Step(*h->transform(), drag, speedMultiplier, kSpeedCap,
                                         time().deltaTime, moveSpeed);
    if (CharacterController* cc = mover.Get()) cc->SimpleMove(moveDirection);
    // Guarded so that the start dust plays once per walk, not in each frame of it.
    if (!isMoving) {
      h->ToMoveState();
      isMoving = true;
    }
    return;
  }
  // Clearing isMoving for a caught hider too matters after a rescue: if the finger is still
  // dragging, the next frame calls ToMoveState again instead of walking in Idle.
  if (isMoving) {
    isMoving = false;
    if (!caught) h->ToIdleState();
  }
  moveSpeed = 0.0f;
}

}  // namespace cubby::game
