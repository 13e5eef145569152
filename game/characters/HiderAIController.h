// HiderAIController: moves one computer-controlled hider. It walks on the navigation surface to a
// spot near a random hide point, stands there for a random pause, walks to another, and so on
// until the level stops. It pays no attention to the seeker. A caught hider freezes where it is;
// once a team-mate frees it, it walks off to a new hide point at once.
//
// The level start adds this component and a NavMeshAgent to every hider the player does not
// control (AddTo); the hider's events then drive it.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Signal.h"

namespace cubby {
class NavMeshAgent;
}

namespace cubby::game {

class Hider;

class HiderAIController final : public Component {
 public:
  // The controlled hider, on the same object.
  Ref<Hider> hider;
  // The agent that moves it.
  Ref<NavMeshAgent> agent;
  // Seconds left of the current pause.
  float idleTime = 0.0f;
  // The agent's speed at Setup, given back after a release.
  float agentSpeed = 0.0f;
  // Index of the hide point chosen last; -1 before the first choice.
  int hidePositionIndex = -1;
  // The controller acts only while this is true.
  bool isPlaying = false;

  // Takes the hider and its agent: the agent's own rotation off (the controller turns the hider),
  // its radius 0.1, its present speed kept in agentSpeed; subscribes to the hider's four events and
  // puts the hider in Idle. Setting up again drops the earlier subscriptions.
  void Setup(Hider& hider, NavMeshAgent& mna);
  // What the level start does for a hider the player does not control: adds a NavMeshAgent and
  // this controller to its object, sets them up and puts the hider on the computer's layers.
  static HiderAIController& AddTo(Hider& hider);

  // The hider started: active, and the first walk begins.
  void OnStartGame();
  // The hider stopped: inactive, the agent halted (velocity zero, speed 0, stopped).
  void OnStopGame();
  // Caught: the agent halted on the spot; the controller stays active and waits.
  void OnGetCaught(Hider& caught);
  // Freed: a new walk, at the speed of before the catch.
  void OnGetReleased(Hider& subject, Hider& released);

  // Puts the hider in Move and sends the agent to a spot within 1 m (horizontally) of a random
  // hide point other than the last one. Leaves the agent's stopped flag and speed alone.
  void Hide();
  // Puts the hider in Idle with a pause of 1 to 5 s.
  void ToIdleState();
  // The agent has come to rest at its destination (or has none).
  bool IsAgentReachDestination() const;

  // While active: a walking hider pauses on arrival and otherwise faces its motion; a pausing one
  // counts its pause down and walks on when it is over; caught or won, nothing.
  void Update() override;

 private:
  Subscription startGame_;
  Subscription stopGame_;
  Subscription caught_;
  Subscription released_;
  bool warnedNoHidePoints_ = false;
};

}  // namespace cubby::game
