// CageEffect: the cage around a caught hider, with smoke, sounds and a delayed text burst.
#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"

namespace cubby::effects {

// Play() when the hider is caught, Stop() when it is released. The text burst comes
// kTextBurstDelay seconds of game time after the catch and belongs to that catch only: a release
// before it (or a new catch) cancels it. Unset fields are skipped.
class CageEffect : public Component {
 public:
  static constexpr float kTextBurstDelay = 3.0f;

  // The cage model, shown from Play to Stop.
  Ref<GameObject> cageMeshObject;
  // Played at the catch.
  Ref<ParticleSystem> particleSmoke;
  // Its object is shown while caught; played kTextBurstDelay seconds after the catch.
  Ref<ParticleSystem> particleText;
  // Played at the release.
  Ref<ParticleSystem> particleRecure;
  Ref<AudioSource> audioSourceCaught;
  Ref<AudioSource> audioSourceRescued;

  void Play();
  void Stop();

  // True while a text burst is due (between a catch and its burst or release).
  bool textBurstPending() const { return IsInvoking(kDelayedPlay); }

 private:
  static constexpr const char* kDelayedPlay = "CageEffect.PlayText";
  void CancelDelayedPlay();
  bool delayedPlayStarted_ = false;
};

}  // namespace cubby::effects
