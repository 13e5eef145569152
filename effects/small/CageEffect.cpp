// The cage's show and hide, its particles and sounds, and the delayed text burst.
#include "effects/small/CageEffect.h"

namespace cubby::effects {

namespace {

void Show(GameObject* go, bool on) {
  if (go && !go->IsDestroying()) go->SetActive(on);
}

}  // namespace

void CageEffect::CancelDelayedPlay() {
  if (delayedPlayStarted_) CancelInvoke(kDelayedPlay);
  delayedPlayStarted_ = false;
}

void CageEffect::Play() {
  Show(cageMeshObject.Get(), true);
  if (particleText) Show(particleText->gameObject(), true);
  if (particleSmoke) particleSmoke->Play();
  if (audioSourceCaught) audioSourceCaught->Play();
  // One burst per catch: a catch that comes again before a release replaces the pending one.
  CancelDelayedPlay();
  Ref<ParticleSystem> text = particleText;
  Invoke(kDelayedPlay, kTextBurstDelay, [text] {
    if (text) text->Play();
  });
  delayedPlayStarted_ = true;
}

void CageEffect::Stop() {
  Show(cageMeshObject.Get(), false);
  if (particleText) Show(particleText->gameObject(), false);
  if (particleRecure) particleRecure->Play();
  if (audioSourceRescued) audioSourceRescued->Play();
  CancelDelayedPlay();
}

}  // namespace cubby::effects
