// Seeker: play states, animation parameters, the catch and hearing tests.
#include "game/characters/Seeker.h"

#include "engine/anim/Animator.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/characters/CharacterManager.h"
#include "game/characters/Hider.h"

namespace cubby::game {

void Seeker::StartGame() {
  isPlaying = true;
  // Squared once here so that CanCatch can compare squared lengths: the default reach of 2 m gives
  // 4. A change to catchDistance during play alters the ray's length at once but this limit only
  // at the next StartGame.
  catchDistanceSqr = catchDistance * catchDistance;
  // Controllers copy this list from their OnStartGame handlers, so it has to be filled before the
  // signal goes out.
  hiders = CharacterManager::Instance(world())->HidersView();
  wallBitmask = Layers::GetMask("Wall", "Door");
  OnStartGame.Emit();
}

void Seeker::StopGame() {
  isPlaying = false;
  OnStopGame.Emit();
}

bool Seeker::CanCatch(Hider& hider) {
  const Vec3 from = transform()->position();
  const Vec3 d = hider.transform()->position() - from;
  const float q = d.SqrLength();
  // Before StartGame the limit is 0, and no squared length is below 0, so this line alone refuses
  // every hider.
  if (!hider.canBeCaught || hider.state == Hider::State::Caught || !(q < catchDistanceSqr))
    return false;
  const Vec3 n = d.Normalized();
  if (!(Vec3::Dot(n, transform()->forward()) > kCatchCone)) return false;
  // Only walls and doors block; a hit at the hider's own distance blocks too.
  RaycastHit hit;
  // The ray runs the full reach, so it may hit a wall behind the hider. With the hider at 1.5 m (q
  // = 2.25), a wall at 1.8 m (3.24) lets the catch through and one at 1.2 m (1.44) stops it.
  if (Physics::Raycast(world(), from, n, hit, catchDistance, wallBitmask) &&
      !(q < hit.distance * hit.distance))
    return false;
  if (particleRewardCatch) particleRewardCatch->Play();
  return true;
}

bool Seeker::CanHear(const Hider& hider) const {
  return hider.state == Hider::State::Move &&
         Vec3::Distance(hider.transform()->position(), transform()->position()) < hearDistance;
}

void Seeker::CheckCatchHiders() {
  // By index over the live list: a catch handler may change the list (a clear empties it).
  for (size_t i = 0; i < hiders.size(); ++i)
    if (Hider* h = hiders[i].Get(); h && CanCatch(*h)) h->GetCaught();
}

// Start, Look and Hear all just clear "move", so the animator cannot tell them apart; code that
// needs the difference reads state.
void Seeker::ToStartState() {
  state = State::Start;
  SetAnimationBool("move", false);
}
void Seeker::ToSeekState() {
  state = State::Seek;
  SetAnimationBool("move", true);
}
void Seeker::ToLookState() {
  state = State::Look;
  SetAnimationBool("move", false);
}
void Seeker::ToHearState() {
  state = State::Hear;
  SetAnimationBool("move", false);
}
void Seeker::ToWinState() {
  state = State::Win;
  SetAnimationBool("win", true);
}
void Seeker::ToLoseState() {
  state = State::Lose;
  SetAnimationBool("sad", true);
}

void Seeker::SetLayers(int own, int trigger) {
  gameObject()->SetLayer(own);
  if (mainCollider) mainCollider->gameObject()->SetLayer(trigger);
}

void Seeker::SetLayerAsPlayer() { SetLayers(Layer::Player, Layer::PlayerTrigger); }
void Seeker::SetLayerAsAI() { SetLayers(Layer::AI, Layer::AITrigger); }

void Seeker::SetAnimationSpeed(float speed) {
  if (animator) animator->SetSpeed(speed);
}

// Without an animator the state operations still change state.
void Seeker::SetAnimationBool(const char* name, bool value) {
  if (animator) animator->SetBool(name, value);
}

}  // namespace cubby::game
