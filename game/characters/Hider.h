// Hider: one of the six small characters of a level. It owns the character's play state (idle,
// moving, caught, won), drives its animation parameters and its cage and dust effects, frees
// caught team-mates it touches, and switches the layers that tell the player's character from the
// computer-controlled ones and hide it from the seeker player's view. It never moves itself: a
// controller added at level start moves it and calls the state operations.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/Signal.h"
#include "game/characters/HiderList.h"
#include "game/level/Character.h"

namespace cubby {
class Animator;
class CharacterRenderer;
class Collider;
class ParticleSystem;
namespace effects {
class CageEffect;
class MovingEffect;
}  // namespace effects
}  // namespace cubby

namespace cubby::game {

class Seeker;

class Hider : public Character {
 public:
  enum class State : int32_t { Idle = 0, Move = 1, Caught = 2, Win = 3 };

  // Below this distance in metres the hider frees a caught team-mate.
  float rescueDistance = 0.3f;
  // Frees caught team-mates it touches; the level start sets it per mode (false in Seek mode).
  bool canRescueOthers = true;
  // Team-mates may free this hider; cleared for the player's hider once the player was caught.
  bool canBeRescued = true;
  // The seeker may catch this hider; the invisibility booster clears it for its duration.
  bool canBeCaught = true;

  // Shown while caught.
  Ref<effects::CageEffect> cageEffect;
  // Its smoke plays when the hider starts to move.
  Ref<effects::MovingEffect> movingEffect;
  // Played at this hider each time it frees a team-mate.
  Ref<ParticleSystem> particleRewardRescue;
  // Driven by the bool parameters "move", "win" and "sad" and a playback speed.
  Ref<Animator> animator;
  // The trigger collider, on a child object whose layer is switched with the character's.
  Ref<Collider> mainCollider;
  // The body renderer; the invisibility booster swaps its first material.
  Ref<CharacterRenderer> skinnedMeshRenderer;

  // Raised with this hider when it is caught.
  Signal<Hider&> OnGetCaught;
  // Raised with (rescuer, this hider) when it is freed.
  Signal<Hider&, Hider&> OnGetReleased;
  Signal<> OnStartGame;
  Signal<> OnStopGame;

  // Layer numbers of "Invisible" and "Default", looked up by StartGame.
  int layerInvisible = 0;
  int layerDefault = 0;
  State state = State::Idle;
  // The level's seeker, taken by StartGame; kept for reference only.
  Ref<Seeker> seeker;
  // The level's six hiders (this one included), the character manager's list, taken by StartGame.
  HiderList hiders;
  // The visible parts whose layer SetVisibleToSeeker switches; the first carries the body
  // renderer (the level start appends materials to it for the player's hider).
  std::vector<Ref<GameObject>> seekerInvisibleObjects;

  CharacterRole role() const override { return CharacterRole::Hider; }

  // Looks up the two layers, sets isPlaying, takes the seeker and the hider list from the
  // character manager and raises OnStartGame.
  virtual void StartGame();
  // Clears isPlaying and raises OnStopGame.
  virtual void StopGame();
  // Caught: "sad" on, the cage shown, OnGetCaught raised. Checks nothing itself: the seeker's
  // catch test has already excluded hiders that cannot be caught or are caught already.
  virtual void GetCaught();
  // Freed by subject: Idle, "sad" off, the cage removed, OnGetReleased(subject, this) raised.
  // "move" is left as it was.
  virtual void GetReleased(Hider& subject);

  void ToIdleState();
  // Move, "move" on, and the dust of movingEffect.
  void ToMoveState();
  void ToWinState();
  // Frees every caught team-mate (that may be freed) closer than rescueDistance, in list order,
  // playing particleRewardRescue once for each.
  void CheckRescueHiders();
  // Puts every object of seekerInvisibleObjects (not their children) on layerDefault when flag
  // is true, on layerInvisible when false.
  void SetVisibleToSeeker(bool flag);
  // The hider's own object to "Player", mainCollider's object to "PlayerTrigger".
  void SetLayerAsPlayer();
  // The hider's own object to "AI", mainCollider's object to "AITrigger".
  void SetLayerAsAI();
  void SetAnimationSpeed(float speed);

  // While playing, not caught and allowed to, runs the rescue test.
  void Update() override;

 private:
  void SetAnimationBool(const char* name, bool value);
  void SetLayers(int own, int trigger);
};

}  // namespace cubby::game
