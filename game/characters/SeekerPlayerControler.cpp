// SeekerPlayerControler: set-up, the catch loop and the per-frame steering of the seeker.
#include "game/characters/SeekerPlayerControler.h"

#include "engine/physics/CharacterController.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Joystick.h"
#include "game/characters/Hider.h"
#include "game/characters/PlayerSteering.h"
#include "game/characters/Seeker.h"

namespace cubby::game {

void SeekerPlayerControler::Setup(Seeker& target, CharacterController& cc) {
  seeker = &target;
  mover = &cc;
  cc.SetCenter({0.0f, 0.4f, 0.0f});
  cc.SetRadius(0.4f);
  cc.SetHeight(0.8f);
  startSub_ = target.OnStartGame.Subscribe([this] { OnStartGame(); });
  stopSub_ = target.OnStopGame.Subscribe([this] { OnStopGame(); });
  target.ToStartState();
}

void SeekerPlayerControler::OnStartGame() {
  isPlaying = true;
  if (seeker) hiders = seeker->hiders;
}

void SeekerPlayerControler::SetSpeedMultiplier(float value) {
  if (value == speedMultiplier) return;
  speedMultiplier = value;
  if (seeker) seeker->SetAnimationSpeed(value);
}

void SeekerPlayerControler::Update() {
  if (!isPlaying) return;
  Seeker* s = seeker.Get();
  if (!s) return;
  // By index over the live list: a catch handler may change it (a level clear empties it).
  for (size_t i = 0; i < hiders.size(); ++i)
    if (Hider* h = hiders[i].Get(); h && s->CanCatch(*h)) h->GetCaught();
  // A catch handler may have ended the level or destroyed the seeker.
  if (!isPlaying || !seeker) return;

  const PlayerSteering::Drag drag = PlayerSteering::Read(joystick.Get());
  if (drag.Steers()) {
    if (!isMoving) {
      s->ToSeekState();
      isMoving = true;
    }
    moveDirection = PlayerSteering::Step(*s->transform(), drag, speedMultiplier, kSpeedCap,
                                         time().deltaTime, moveSpeed);
    if (CharacterController* cc = mover.Get()) cc->SimpleMove(moveDirection);
    return;
  }
  if (isMoving) {
    isMoving = false;
    s->ToLookState();
  }
  moveSpeed = 0.0f;
}

}  // namespace cubby::game
