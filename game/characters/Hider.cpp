// Hider: play states, animation parameters, the rescue test and the layer switches.
#include "game/characters/Hider.h"

#include "effects/small/CageEffect.h"
#include "effects/small/MovingEffect.h"
#include "engine/anim/Animator.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Transform.h"
#include "game/characters/CharacterManager.h"

namespace cubby::game {

void Hider::StartGame() {
  // Both numbers are 0 until this lookup, so SetVisibleToSeeker called earlier would put the parts
  // on layer 0 whichever flag it got.
  layerInvisible = Layers::NameToLayer("Invisible");
  layerDefault = Layers::NameToLayer("Default");
  isPlaying = true;
  CharacterManager* manager = CharacterManager::Instance(world());
  seeker = manager->seeker;
  hiders = manager->HidersView();
  // Raised last because handlers act inside Emit: HiderAIController begins its first walk there,
  // and by then the play flag, the seeker and the hider list are in place.
  OnStartGame.Emit();
}

void Hider::StopGame() {
  isPlaying = false;
  OnStopGame.Emit();
}

void Hider::GetCaught() {
  state = State::Caught;
  SetAnimationBool("sad", true);
  if (cageEffect) cageEffect->Play();
  OnGetCaught.Emit(*this);
}

void Hider::GetReleased(Hider& subject) {
  // Idle has to be set before the signal: HiderAIController answers it with Hide, which puts the
  // hider in Move, and a later Idle would overwrite that walk.
  state = State::Idle;
  SetAnimationBool("sad", false);
  if (cageEffect) cageEffect->Stop();
  OnGetReleased.Emit(subject, *this);
}

void Hider::ToIdleState() {
  state = State::Idle;
  SetAnimationBool("move", false);
}

void Hider::ToMoveState() {
  state = State::Move;
  SetAnimationBool("move", true);
  if (movingEffect) movingEffect->OnStartMove();
}

void Hider::ToWinState() {
  state = State::Win;
  SetAnimationBool("win", true);
}

void Hider::Update() {
  if (isPlaying && state != State::Caught && canRescueOthers) CheckRescueHiders();
}

void Hider::CheckRescueHiders() {
  const Vec3 here = transform()->position();
  // By index over the live list: a release handler may change the list (a clear empties it).
  for (size_t i = 0; i < hiders.size(); ++i) {
    Hider* other = hiders[i].Get();
    if (!other || other == this || other->state != State::Caught || !other->canBeRescued)
      continue;
    // The negated test skips a distance of exactly rescueDistance, and a NaN too: at 0.3, a
    // team-mate 0.29 m away is freed and one 0.3 m away is not.
    if (!(Vec3::Distance(here, other->transform()->position()) < rescueDistance)) continue;
    // GetReleased takes the hider out of Caught, so the next frame's test passes it over and the
    // burst plays once per rescue, not once per frame.
    other->GetReleased(*this);
    if (particleRewardRescue) particleRewardRescue->Play();
  }
}

void Hider::SetVisibleToSeeker(bool flag) {
  const int layer = flag ? layerDefault : layerInvisible;
  for (const Ref<GameObject>& go : seekerInvisibleObjects)
    if (go) go->SetLayer(layer);
}

void Hider::SetLayers(int own, int trigger) {
  gameObject()->SetLayer(own);
  // The collider sits on an object of its own, so its layer is switched apart from the root's.
  if (mainCollider) mainCollider->gameObject()->SetLayer(trigger);
}

void Hider::SetLayerAsPlayer() { SetLayers(Layer::Player, Layer::PlayerTrigger); }
void Hider::SetLayerAsAI() { SetLayers(Layer::AI, Layer::AITrigger); }

void Hider::SetAnimationSpeed(float speed) {
  if (animator) animator->SetSpeed(speed);
}

void Hider::SetAnimationBool(const char* name, bool value) {
  if (animator) animator->SetBool(name, value);
}

}  // namespace cubby::game
