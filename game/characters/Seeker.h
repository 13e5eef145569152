// Seeker: the character that hunts the hiders. It owns its play state and animation parameters
// and the two tests the game turns on: the catch test (close enough, in front and not behind a
// wall or door) and the hearing test (a moving hider within earshot). A controller added at level
// start moves it, runs the catch loop every frame and calls the state operations.
#pragma once

#include <cstdint>

#include "engine/scene/Layers.h"
#include "engine/scene/Object.h"
#include "engine/scene/Signal.h"
#include "game/characters/HiderList.h"
#include "game/level/Character.h"

namespace cubby {
class Animator;
class CharacterRenderer;
class Collider;
class ParticleSystem;
}  // namespace cubby

namespace cubby::game {

class Hider;

class Seeker : public Character {
 public:
  enum class State : int32_t { Start = 0, Seek = 1, Look = 2, Hear = 3, Win = 4, Lose = 5 };

  // Above this dot product of the hider's direction and the seeker's forward the hider is in
  // front: about 45.6 degrees each side (the view cone on the floor is drawn with it).
  static constexpr float kCatchCone = 0.7f;

  // Radius in metres of the hearing test.
  float hearDistance = 5.0f;
  // Reach in metres of the catch test, and the length of its wall ray.
  static constexpr float kDefaultCatchDistance = 2.0f;
  float catchDistance = kDefaultCatchDistance;
  // Driven by the bool parameters "move", "win" and "sad" and a playback speed.
  Ref<Animator> animator;
  // The body renderer; the walk-through-walls booster swaps its first material.
  Ref<CharacterRenderer> skinnedMeshRenderer;
  // The trigger collider, on a child object whose layer is switched with the character's.
  Ref<Collider> mainCollider;
  // Played every time the catch test succeeds.
  Ref<ParticleSystem> particleRewardCatch;

  // catchDistance squared, computed by StartGame (0 before: nothing can be caught).
  float catchDistanceSqr = 0.0f;
  State state = State::Start;
  // The level's six hiders, the character manager's list, taken by StartGame.
  HiderList hiders;
  // The layers that block the catch ray ("Wall" and "Door"); shared by all seekers, rebuilt by
  // every StartGame.
  static inline LayerMask wallBitmask = 0;

  Signal<> OnStartGame;
  Signal<> OnStopGame;

  CharacterRole role() const override { return CharacterRole::Seeker; }

  // Sets isPlaying, computes catchDistanceSqr, takes the hider list from the character manager,
  // builds wallBitmask and raises OnStartGame.
  void StartGame();
  // Clears isPlaying and raises OnStopGame.
  void StopGame();
  // The catch test: the hider may be caught and is not yet, is strictly nearer than
  // catchDistance, lies within the cone where the dot product of its direction and the
  // seeker's forward exceeds 0.7, and no wall or door stands between (a hit at the hider's
  // distance blocks too). Other characters never block. Plays particleRewardCatch on success;
  // the caller then calls the hider's GetCaught().
  bool CanCatch(Hider& hider);
  // The hearing test: the hider is moving and strictly nearer than hearDistance, walls or not.
  bool CanHear(const Hider& hider) const;
  // Calls GetCaught() on every hider of the list, in order, that CanCatch.
  void CheckCatchHiders();

  void ToStartState();
  void ToSeekState();
  void ToLookState();
  void ToHearState();
  void ToWinState();
  void ToLoseState();
  // The seeker's own object to "Player", mainCollider's object to "PlayerTrigger".
  void SetLayerAsPlayer();
  // The seeker's own object to "AI", mainCollider's object to "AITrigger".
  void SetLayerAsAI();
  void SetAnimationSpeed(float speed);

 private:
  void SetAnimationBool(const char* name, bool value);
  void SetLayers(int own, int trigger);
};

}  // namespace cubby::game
