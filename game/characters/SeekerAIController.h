// SeekerAIController: the computer-controlled seeker of Hide mode. It patrols the level's hide
// points on the navigation surface, looks around each time it arrives, turns towards and then
// walks to any hider it hears moving, and runs the catch test on every hider every frame.
//
// The level start adds this component and a NavMeshAgent to the seeker and calls Setup; the
// seeker's StartGame (at the end of the countdown) sets it going and StopGame halts it.
#pragma once

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Signal.h"
#include "game/characters/HiderList.h"

namespace cubby {
class NavMeshAgent;
class Transform;
}  // namespace cubby

namespace cubby::game {

class Hider;
class Seeker;

class SeekerAIController final : public Component {
 public:
  // Turning rate of the look-around, degrees per second (either way).
  static constexpr float kLookRotateSpeed = 120.0f;

  // The controlled seeker, on the same object.
  Ref<Seeker> seeker;
  // The agent that moves it.
  Ref<NavMeshAgent> agent;
  // Seconds left of the current look-around and its turning rate (-120 or +120 degrees/s).
  float lookTime = 0.0f;
  float lookRotateSpeed = 0.0f;
  // Seconds left of the current hear pause and its turning rate (degrees/s, signed).
  float hearTime = 0.0f;
  float hearRotateSpeed = 0.0f;
  // Where the followed hider was last heard.
  Vec3 hearPosition{};
  // The current walk goes to a heard position rather than to a hide point.
  bool isSeekingHearTarget = false;
  // The hider being listened to.
  Ref<Hider> hearTarget;
  // Not used by the controller; kept for whoever wants to aim it at an object.
  Ref<Transform> seekTarget;
  // Index of the hide point chosen last; -1 before the first choice.
  int hidePositionIndex = -1;
  // The controller acts only while this is true.
  bool isPlaying = false;
  // The level's hiders, taken from the seeker when the game starts.
  HiderList hiders;

  // Takes the seeker and its agent: radius 0.1, the agent's own rotation off; subscribes to the
  // seeker's OnStartGame and OnStopGame. The seeker keeps its state (Start).
  void Setup(Seeker& seeker, NavMeshAgent& agent);
  // What the level start does when the player hides: adds a NavMeshAgent and this controller to
  // the seeker's object, sets them up and puts the seeker on the computer's layers.
  static SeekerAIController& AddTo(Seeker& seeker);

  // Active, patrolling, with the seeker's hider list; the first patrol walk begins.
  void OnStartGame();
  // Inactive; the agent halted (velocity zero, stopped).
  void OnStopGame();

  // Patrol step: a spot within 1 m (horizontally) of a random hide point other than the last one.
  void Seek();
  // Walk to position: the seeker in Seek, the agent sent there and no longer stopped.
  void Seek(Vec3 position);
  // Stand and look around: 0.5 to 0.75 s at 120 degrees/s, either way at random.
  void ToLookState();
  // Stand and turn towards hearPosition over 0.7 to 1 s by the shortest way.
  void ToHearState();
  // The agent has come to rest within 0.01 m of its stopping distance (or has no path).
  bool IsAgentReachDestination() const;

  // While active: the step of the seeker's state (as it was when the frame began), then the catch
  // test on every hider, then listening (unless pausing to listen or walking to a sound).
  void Update() override;

 private:
  Subscription startGame_;
  Subscription stopGame_;
  bool warnedNoHidePoints_ = false;
};

}  // namespace cubby::game
