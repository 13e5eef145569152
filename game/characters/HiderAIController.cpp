// HiderAIController: the hider's walk between hide points, its pauses, and its freeze while caught.
#include "game/characters/HiderAIController.h"

#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "game/characters/AISteering.h"
#include "game/characters/Hider.h"
#include "game/level/HidePositionManager.h"

namespace cubby::game {
namespace {
constexpr float kAgentRadius = 0.1f;
constexpr float kMinIdleTime = 1.0f;
constexpr float kMaxIdleTime = 5.0f;

// Leaves the agent's speed at 0 and its stopped flag set, so a new destination alone does not get
// it walking again; OnGetReleased undoes both.
void Halt(NavMeshAgent& agent) {
  agent.SetVelocity({});
  agent.SetSpeed(0.0f);
  agent.SetStopped(true);
}
}  // namespace

HiderAIController& HiderAIController::AddTo(Hider& h) {
  auto* agent = h.gameObject()->AddComponent<NavMeshAgent>();
  auto* ai = h.gameObject()->AddComponent<HiderAIController>();
  ai->Setup(h, *agent);
  h.SetLayerAsAI();
  return *ai;
}

void HiderAIController::Setup(Hider& h, NavMeshAgent& mna) {
  hider = &h;
  agent = &mna;
  mna.SetUpdateRotation(false);
  mna.SetRadius(kAgentRadius);
  // Read while the agent still has its normal speed: taken after a Halt it would be 0, and a freed
  // hider would then be given speed 0.
  agentSpeed = mna.speed();
  // The handlers capture this, so the subscriptions are kept in members and end with the
  // component.
  startGame_ = h.OnStartGame.Subscribe([this] { OnStartGame(); });
  stopGame_ = h.OnStopGame.Subscribe([this] { OnStopGame(); });
  caught_ = h.OnGetCaught.Subscribe([this](Hider& caught) { OnGetCaught(caught); });
  released_ = h.OnGetReleased.Subscribe(
      [this](Hider& subject, Hider& released) { OnGetReleased(subject, released); });
  h.ToIdleState();
}

void HiderAIController::OnStartGame() {
  isPlaying = true;
  Hide();
}

void HiderAIController::OnStopGame() {
  isPlaying = false;
  if (agent) Halt(*agent);
}

// isPlaying stays true; the hider's Caught state alone keeps Update idle, so a release needs no
// restart.
void HiderAIController::OnGetCaught(Hider& /*caught*/) {
  if (agent) Halt(*agent);
}

void HiderAIController::OnGetReleased(Hider& /*subject*/, Hider& /*released*/) {
  // Hider::GetReleased has just set Idle; Hide turns that into Move and picks the new destination
  // before the agent is let go below.
  Hide();
  if (!agent) return;
  agent->SetSpeed(agentSpeed);
  agent->SetStopped(false);
}

void HiderAIController::Hide() {
  if (!hider) return;
  hider->ToMoveState();
  Random& random = Random::Global();
  const Vec2 c = random.InsideUnitCircle();
  HidePositionManager* points = HidePositionManager::current.Get();
  if (!points) {
    // Without hide points there is nowhere to go: the arrival test then holds at once, so the
    // hider pauses and tries again, and the level goes on.
    if (!warnedNoHidePoints_)
      Log::Warning("HiderAIController: the level has no hide points; '" + gameObject()->name() +
                   "' stays where it is");
    warnedNoHidePoints_ = true;
    return;
  }
  // The index goes in as the point to avoid and comes back as the point chosen, ready for the next
  // call.
  const Vec3 point = points->GetRandomPoint(hidePositionIndex, hidePositionIndex);
  // The circle's y becomes z, so the offset stays horizontal: point (4, 0, 2) with c (0.6, -0.5)
  // gives (4.6, 0, 1.5).
  if (agent) agent->SetDestination(point + Vec3{c.x, 0, c.y});
}

void HiderAIController::ToIdleState() {
  if (hider) hider->ToIdleState();
  idleTime = Random::Global().Range(kMinIdleTime, kMaxIdleTime);
}

bool HiderAIController::IsAgentReachDestination() const {
  return agent && IsAgentAtDestination(*agent);
}

void HiderAIController::Update() {
  if (!isPlaying || !hider || !agent) return;
  const float dt = time().deltaTime;
  switch (hider->state) {
    case Hider::State::Move:
      if (IsAgentReachDestination())
        ToIdleState();
      else
        FaceMotion(*hider->transform(), agent->velocity(), dt);
      // Setup switched the agent's own rotation off, so the hider turns towards its motion only
      // through this call.
      break;
    case Hider::State::Idle:
      idleTime -= dt;
      // With 0.01 s left and a frame of 0.016 s the pause falls to -0.006 and the next walk
      // starts; ToIdleState draws a fresh pause on arrival.
      if (idleTime < 0) Hide();
      break;
    case Hider::State::Caught:
    case Hider::State::Win:
      break;
  }
}

}  // namespace cubby::game
