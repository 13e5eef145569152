// SpeedBooster: the boost routine and its ease-back.
#include "game/boosters/SpeedBooster.h"

#include <memory>

#include "effects/small/MovingEffect.h"
#include "effects/small/SpeedBoostEffect.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"
#include "game/boosters/BoosterRoutine.h"
#include "game/characters/Hider.h"
#include "game/characters/HiderPlayerController.h"
#include "game/characters/Seeker.h"
#include "game/characters/SeekerPlayerControler.h"

namespace cubby::game {

namespace {

// Switches the feet effect off when the routine's frame goes before the ease-back took it over.
struct EffectOffUnlessHandedOver {
  Ref<effects::SpeedBoostEffect> effect;
  // Set once the ease-back takes charge of the effect; from then on the destructor leaves it
  // alone.
  bool handedOver = false;
  ~EffectOffUnlessHandedOver() {
    if (!handedOver)
      if (effects::SpeedBoostEffect* e = effect.Get()) e->SetEnabled(false);
  }
};

}  // namespace

void SpeedBooster::SetTarget(HiderPlayerController& hiderPlayerController) {
  StartRoutine(BoostSpeed(hiderPlayerController, kSeconds));
}

void SpeedBooster::SetTarget(SeekerPlayerControler& seekerPlayerControler) {
  StartRoutine(BoostSpeed(seekerPlayerControler, kSeconds));
}

// Only looks up the effect and passes it on; a missing one leaves the boost itself working.
Routine SpeedBooster::BoostSpeed(HiderPlayerController& controller, float second) {
  effects::SpeedBoostEffect* effect = nullptr;
  Hider* hider = controller.hider.Get();
  if (hider && hider->movingEffect)
    effect = hider->movingEffect->gameObject()->GetComponent<effects::SpeedBoostEffect>();
  if (!effect)
    Log::Warning("speed booster: the player's hider has no speed-boost effect; boosting unseen");
  return Boost(controller, effect, second);
}

// Unlike the hider's overload, finds the effect on the seeker's own object and gives no warning
// when there is none.
Routine SpeedBooster::BoostSpeed(SeekerPlayerControler& controller, float second) {
  effects::SpeedBoostEffect* effect = nullptr;
  if (Seeker* seeker = controller.seeker.Get())
    effect = seeker->gameObject()->GetComponent<effects::SpeedBoostEffect>();
  return Boost(controller, effect, second);
}

// Shared by both controllers, which need only speedMultiplier and SetSpeedMultiplier. References
// are held as Ref because the controller or effect may go during the wait.
template <typename Controller>
Routine SpeedBooster::Boost(Controller& controller, effects::SpeedBoostEffect* effect,
                            float second) {
  Ref<Controller> target(&controller);
  EffectOffUnlessHandedOver feet{Ref<effects::SpeedBoostEffect>(effect)};
  // Shared with the ease-back, which ends the boost's event when it completes or goes.
  auto event = std::make_shared<BoosterEventScope>(kName);
  if (effect) effect->SetEnabled(true);
  // Kept as the value to return to. With m = 1 and boostValue 1.5 the multiplier is 1.5 for the
  // first 8 of 10 seconds, then eases to 1 over the last 2.
  const float m = controller.speedMultiplier;
  controller.SetSpeedMultiplier(m * boostValue);
  co_await WaitSeconds{second - kEaseBackSeconds};
  Controller* c = target.Get();
  // Leaving here still cleans up: feet switches the effect off, and the frame's event guard, not
  // yet shared with a tween, emits "off".
  if (!c) co_return;
  // Must come before the routine ends, or the destructor would switch the effect off itself.
  feet.handedOver = true;
  Ref<effects::SpeedBoostEffect> fx = feet.effect;
  // Starts from the multiplier as it is now, which may have changed during the wait. The callbacks
  // own copies of what they use, since the tween outlives this frame. Completion and kill may both
  // call Off; the second call does nothing.
  tweenSlowdown = Tweens::Value(c->speedMultiplier, m, kEaseBackSeconds,
                                [target, fx](float v) {
                                  if (Controller* c = target.Get()) c->SetSpeedMultiplier(v);
                                  if (effects::SpeedBoostEffect* e = fx.Get()) e->SetEnabled(false);
                                })
                      .SetLink(c)
                      .OnComplete([event] { event->Off(); })
                      .OnKill([event] { event->Off(); });
}

void SpeedBooster::Stop() {
  StopAllRoutines();
  // The ease-back runs outside the routine, so stopping routines does not reach it. Killing it
  // also ends the boost's event through OnKill.
  if (tweenSlowdown.IsActive()) tweenSlowdown.Kill(false);
}

}  // namespace cubby::game
