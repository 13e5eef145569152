// SeekerAIController: patrol, look-around, listening and the catch loop of the computer's seeker.
#include "game/characters/SeekerAIController.h"

#include "engine/log/Log.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "game/characters/AISteering.h"
#include "game/characters/Hider.h"
#include "game/characters/Seeker.h"
#include "game/level/HidePositionManager.h"

namespace cubby::game {
namespace {
constexpr float kAgentRadius = 0.1f;
constexpr float kMinLookTime = 0.5f;
constexpr float kMaxLookTime = 0.75f;
constexpr float kMinHearTime = 0.7f;
constexpr float kMaxHearTime = 1.0f;
}  // namespace

SeekerAIController& SeekerAIController::AddTo(Seeker& s) {
  auto* agent = s.gameObject()->AddComponent<NavMeshAgent>();
  auto* ai = s.gameObject()->AddComponent<SeekerAIController>();
  ai->Setup(s, *agent);
  s.SetLayerAsAI();
  return *ai;
}

void SeekerAIController::Setup(Seeker& s, NavMeshAgent& a) {
  seeker = &s;
  agent = &a;
  a.SetRadius(kAgentRadius);
  a.SetUpdateRotation(false);
  startGame_ = s.OnStartGame.Subscribe([this] { OnStartGame(); });
  stopGame_ = s.OnStopGame.Subscribe([this] { OnStopGame(); });
}

void SeekerAIController::OnStartGame() {
  isSeekingHearTarget = false;
  isPlaying = true;
  if (seeker) hiders = seeker->hiders;
  Seek();
}

void SeekerAIController::OnStopGame() {
  isPlaying = false;
  if (!agent) return;
  agent->SetVelocity({});
  agent->SetStopped(true);
}

void SeekerAIController::Seek() {
  Random& random = Random::Global();
  const Vec2 c = random.InsideUnitCircle();
  HidePositionManager* points = HidePositionManager::current.Get();
  if (!points) {
    // Nowhere to patrol: the seeker walks to where it stands, arrives at once and looks around,
    // so it still turns, listens and catches.
    if (!warnedNoHidePoints_)
      Log::Warning("SeekerAIController: the level has no hide points; '" + gameObject()->name() +
                   "' patrols on the spot");
    warnedNoHidePoints_ = true;
    Seek(transform()->position());
    return;
  }
  const Vec3 point = points->GetRandomPoint(hidePositionIndex, hidePositionIndex);
  Seek(point + Vec3{c.x, 0, c.y});
}

void SeekerAIController::Seek(Vec3 position) {
  if (seeker) seeker->ToSeekState();
  if (!agent) return;
  agent->SetDestination(position);
  agent->SetStopped(false);
}

void SeekerAIController::ToLookState() {
  if (seeker) seeker->ToLookState();
  if (agent) {
    agent->SetVelocity({});
    agent->SetStopped(true);
  }
  Random& random = Random::Global();
  lookTime = random.Range(kMinLookTime, kMaxLookTime);
  lookRotateSpeed = random.Range(0, 2) == 0 ? -kLookRotateSpeed : kLookRotateSpeed;
}

void SeekerAIController::ToHearState() {
  if (seeker) seeker->ToHearState();
  if (agent) {
    agent->SetVelocity({});
    agent->SetStopped(true);
  }
  const Transform& self = *transform();
  const float turn = TurnTowards(self.position(), HeadingOf(self.forward()), hearPosition);
  hearTime = Random::Global().Range(kMinHearTime, kMaxHearTime);
  hearRotateSpeed = turn / hearTime;
}

bool SeekerAIController::IsAgentReachDestination() const {
  return agent && IsAgentAtDestination(*agent);
}

void SeekerAIController::Update() {
  if (!isPlaying || !seeker || !agent) return;
  const float dt = time().deltaTime;
  Transform& self = *transform();
  // The state as the frame began: the steps below go by it even when one of them changes it.
  const Seeker::State s = seeker->state;

  switch (s) {
    case Seeker::State::Seek:
      if (IsAgentReachDestination())
        ToLookState();
      else
        FaceMotion(self, agent->velocity(), dt);
      break;
    case Seeker::State::Hear:
      hearTime -= dt;
      if (hearTarget && seeker->CanHear(*hearTarget))
        hearPosition = hearTarget->transform()->position();
      TurnAboutVertical(self, dt * hearRotateSpeed);
      if (hearTime < 0) {
        isSeekingHearTarget = true;
        // The disc's second coordinate goes to the height, which the agent's snap onto the
        // surface takes out again: the walk ends near the heard spot along x.
        const Vec2 r = Random::Global().InsideUnitCircle();
        Seek(hearPosition + Vec3{r.x, r.y, 0});
      }
      break;
    case Seeker::State::Look:
      lookTime -= dt;
      TurnAboutVertical(self, dt * lookRotateSpeed);
      if (lookTime < 0) {
        isSeekingHearTarget = false;
        Seek();
      }
      break;
    case Seeker::State::Start:
    case Seeker::State::Win:
    case Seeker::State::Lose:
      break;
  }

  // The catch loop runs in every state, pauses included. A catch may run handlers that change
  // the list, so it is walked by index.
  for (size_t i = 0; i < hiders.size(); ++i) {
    Hider* h = hiders[i].Get();
    if (h && seeker && seeker->CanCatch(*h)) h->GetCaught();
  }
  if (!seeker) return;

  if (s == Seeker::State::Hear || (s == Seeker::State::Seek && isSeekingHearTarget)) return;
  for (size_t i = 0; i < hiders.size(); ++i) {
    Hider* h = hiders[i].Get();
    if (!h || !seeker->CanHear(*h)) continue;
    hearTarget = h;
    hearPosition = h->transform()->position();
    ToHearState();
    break;
  }
}

}  // namespace cubby::game
