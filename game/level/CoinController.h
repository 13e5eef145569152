// CoinController: a coin lying on the map. It spins in place; the first character that walks into
// it collects it, which stops the sparkle, switches the trigger off, hides the coin, plays the
// burst and the sound and raises the class-wide CoinCollectedEvent.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/Signal.h"

namespace cubby {
class AudioSource;
class Collider;
class ParticleSystem;
class Transform;
}  // namespace cubby

namespace cubby::game {

class Character;

class CoinController final : public Component {
 public:
  // Degrees a second the coin turns about its own vertical axis.
  static constexpr float kSpinDegreesPerSecond = 100.0f;

  // Coins paid for this pickup (to the player only; the game flow decides).
  int value = 1;
  // The pickup trigger, on the coin's own object so that its enter calls reach this component.
  Ref<Collider> collider;
  // The visible coin: it spins and is hidden on pickup.
  Ref<Transform> pivot;
  Ref<AudioSource> audioSourceCollected;
  // The idle sparkle, stopped on pickup.
  Ref<ParticleSystem> particleNormal;
  // The pickup burst.
  Ref<ParticleSystem> particleCollected;

  // Raised once per pickup, for every coin, with the character that took it. Subscribers run in
  // the order they subscribed.
  static inline Signal<Character&, CoinController&> CoinCollectedEvent;

  // Turns coin (an object of the level) into a lying coin worth value: a "Pivot" child with the
  // coin model, a trigger sphere around it, a "Sparkle" and a "Collected" emitter and the pickup
  // sound on "Sound".
  static CoinController* Build(GameObject& coin, int value);

  bool collected() const { return collected_; }

  void Update() override;
  // A collider tagged "Hider" or "Seeker" collects the coin for the Character on the object of
  // its rigid body; anything else passes through.
  void OnTriggerEnter(Collider& other) override;

 private:
  void OnCollected(Character& character);
  bool collected_ = false;
};

}  // namespace cubby::game
