// The unit controllers and their live states.
#include "variant/EnemyController.h"

#include <cmath>

#include "core/Timer.h"
#include "engine/anim/Animator.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshWorld.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/Joystick.h"
#include "variant/GameConfig.h"
#include "variant/GameHud.h"
#include "variant/GameManager.h"
#include "variant/GameView.h"
#include "variant/Nodes.h"
#include "variant/UnitView.h"

namespace cubby::variant {

namespace {
// Puts units into play and drives them, by behaviour graph for the computer's and by joystick for
// the player's. Each controller registers itself in a child injection context and owns one live
// state: Live replaces it, while Kill and Dispose end it. A live state does its work from events,
// so it subscribes in Initialize and must unsubscribe in Dispose before it is freed. The
// computer's state works on POST_TICK and the player's on TICK, and both hand a victim in sight to
// the GameManager to be killed.
UnitView* UnitOf(Collider* c) { return c ? c->gameObject()->GetComponent<UnitView>() : nullptr; }
}  // namespace

// ---- EnemyController -----------------------------------------------------------------------

EnemyController::EnemyController(UnitView* view, core::Context& root)
    : _view(view), childContext_(root), childInjector_(childContext_) {
  _view->SetOutline({});
  // The controller and its injector are registered first, because EnemyLiveState and the nodes are
  // injected per unit and need this controller, not another unit's.
  childContext_.Install(this, &childInjector_);
  childInjector_.Inject(&_enemyStateManager);
}

// Freed without leaving the live state: Dispose() ends it while the unit still exists.
EnemyController::~EnemyController() = default;

Vec2 EnemyController::Position() const { return _view->Position(); }
float EnemyController::Speed() const { return _config->GetValue(GameParam::EnemySpeed); }
float EnemyController::RotationSpeed() const {
  return _config->GetValue(GameParam::UnitRotateSpeed);
}

void EnemyController::Live(bool isVictim) {
  if (NavMeshAgent* agent = _view->MeshAgent) {
    agent->SetEnabled(true);
    agent->SetSpeed(Speed());
    agent->SetAngularSpeed(RotationSpeed());
    // High enough that the agent reaches its speed almost at once: a speed of 5 takes 0.0005
    // seconds.
    agent->SetAcceleration(10000);
  }
  _view->IsVictim(isVictim);
  _view->IsAI(true);
  _view->IsVissible(true);
  _view->Idle();
  // The old state must be left before live_ is replaced, since the assignment frees it while its
  // event subscriptions would still point to it.
  _enemyStateManager.Dispose();
  live_ = std::make_unique<EnemyLiveState>();
  _enemyStateManager.SwitchToState(live_.get());
  _view->gameObject()->SetName(isVictim ? "Enemy_Victim" : "Enemy");
}

void EnemyController::Kill() {
  // Ends the state first, so the current node is disposed while the agent is still enabled and no
  // node runs on a dead unit.
  _enemyStateManager.Dispose();
  // A caught unit stands where it was caught until a rescue makes it live again: it leaves the
  // navigation crowd, where it would hold the others off that place for good and be shoved.
  if (NavMeshAgent* agent = _view->MeshAgent) {
    agent->SetStopped(true);
    agent->SetEnabled(false);
  }
  _view->Die();
}

void EnemyController::Dispose() { _enemyStateManager.Dispose(); }

Collider* EnemyController::GetSeenVictim() const { return _view->GetSeenVictim(); }

// ---- EnemyLiveState ------------------------------------------------------------------------

void EnemyLiveState::Initialize() {
  UnitView* view = _enemyController->View();
  view->NodeEntered.Add(core::Bind(this, &EnemyLiveState::OnNodeEntered));
  _timer->POST_TICK.Add(core::Bind(this, &EnemyLiveState::OnPostTick));
  _gameManager->UNIT_SOUND.Add(core::Bind(this, &EnemyLiveState::OnSound));
  // Restarted after subscribing: the entry node is entered at once and must be taken.
  view->RestartNodes();
}

void EnemyLiveState::OnNodeEntered(Node* node) {
  // The graph can enter a node before the previous one has completed, so the old one is disposed
  // here before its pointer is lost.
  if (_currentNode) _currentNode->Dispose();
  _currentNode = node;
  // Uses the unit's own injector, so that the node can be given this unit's controller.
  _injector->Inject(node);
}

void EnemyLiveState::OnPostTick() {
  // Catching comes before the node work and does not depend on it: a unit between nodes still
  // catches what it sees.
  if (UnitView* victim = UnitOf(_enemyController->GetSeenVictim())) {
    _gameManager->Kill(victim);
  }
  if (!_currentNode) return;
  // A completed node is disposed on the tick that finds it complete; after that nothing is
  // processed until NodeEntered brings another.
  if (!_currentNode->IsCompleted()) {
    _currentNode->Process();
  } else {
    _currentNode->Dispose();
    _currentNode = nullptr;
  }
}

void EnemyLiveState::OnSound(Vec3 q) {
  // Only seekers keep track of noises.
  if (_enemyController->View()->IsVictim()) return;
  Vec2 p{q.x, q.z};
  Vec2& last = _enemyController->LastHearVictim;
  Vec2 me = _enemyController->Position();
  // (0, 0) means no noise yet, so the first one is taken. Later ones must be nearer to where the
  // unit stands now: at (10, 0) with (4, 0) stored, (7, 0) replaces it and (2, 0) is ignored.
  if ((last.x == 0 && last.y == 0) || Vec2::Distance(p, me) < Vec2::Distance(last, me)) last = p;
}

void EnemyLiveState::Dispose() {
  if (_currentNode) _currentNode->Dispose();
  _currentNode = nullptr;
  UnitView* view = _enemyController->View();
  // Mirrors the subscriptions made in Initialize; each Bind must name the same object and method
  // as there for Remove to find it.
  view->NodeEntered.Remove(core::Bind(this, &EnemyLiveState::OnNodeEntered));
  _timer->POST_TICK.Remove(core::Bind(this, &EnemyLiveState::OnPostTick));
  _gameManager->UNIT_SOUND.Remove(core::Bind(this, &EnemyLiveState::OnSound));
}

// ---- PlayerController ----------------------------------------------------------------------

PlayerController::PlayerController(core::Context& root, UnitView* view)
    : _view(view), childContext_(root), childInjector_(childContext_) {
  // Registered before the state manager is injected, as for the computer's units, so that
  // PlayerLiveState can obtain this controller.
  childContext_.Install(this, &childInjector_);
  childInjector_.Inject(&_playerStateManager);
  _view->gameObject()->SetName("Player");
  // The root context may hold no GameView; the unit then gets no outline.
  if (root.Has(core::KeyOf<GameView>())) _view->SetOutline(root.Get<GameView>()->OutlineMaterials);
}

PlayerController::~PlayerController() = default;

Vec2 PlayerController::Position() const { return _view->Position(); }
bool PlayerController::IsDied() const { return _view->IsDied(); }

void PlayerController::Live(bool isVictim) {
  // The player's unit is moved by the stick, not by the navigation crowd.
  if (NavMeshAgent* agent = _view->MeshAgent) agent->SetEnabled(false);
  _view->IsVictim(isVictim);
  _view->IsAI(false);
  _view->IsVissible(true);
  _view->Idle();
  // Leaves the old state before the next line frees it, or TICK would keep calling a deleted
  // object.
  _playerStateManager.Dispose();
  live_ = std::make_unique<PlayerLiveState>();
  _playerStateManager.SwitchToState(live_.get());
}

void PlayerController::Kill() {
  _playerStateManager.Dispose();
  _view->Die();
}

void PlayerController::Dispose() { _playerStateManager.Dispose(); }

Collider* PlayerController::RaycastVictim() const { return _view->GetSeenVictim(); }

// ---- PlayerLiveState -----------------------------------------------------------------------

void PlayerLiveState::Initialize() {
  // Without a HUD there is no joystick, and OnTick then keeps the unit idle, though it still
  // catches.
  _joystick = _view->gameHud ? _view->gameHud->Joystick : nullptr;
  _transform = _playerController->View()->transform();
  _timer->TICK.Add(core::Bind(this, &PlayerLiveState::OnTick));
}

void PlayerLiveState::Dispose() { _timer->TICK.Remove(core::Bind(this, &PlayerLiveState::OnTick)); }

float PlayerLiveState::Steer(float yaw, float h, float v, float dt, float angleLerpFactor,
                             float speed, float* velocity) {
  float m2 = h * h + v * v;
  float m = std::sqrt(m2);
  // With h first, yaw 0 is the stick pushed up and 90 is the stick pushed right.
  float target = std::atan2(h, v) * 57.29578f;
  // The share of speed lost to facing away: 0 when aligned, 0.5 at 45 degrees, 1 from 90 on.
  float k = Clamp(std::fabs(DeltaAngle(yaw, target)) / 90.0f, 0.0f, 1.0f);
  // The turn rate grows with the square of the deflection, so a half-pushed stick turns at a
  // quarter of the full rate.
  float next = LerpAngle(yaw, target, angleLerpFactor * dt * m2);
  // Uses the facing before this turn and caps the result at 4: at full stick, speed 6 gives 4 when
  // aligned and 3 at 45 degrees off.
  if (velocity) *velocity = std::min((1.0f - k) * speed * m, 4.0f);
  return next;
}

void PlayerLiveState::OnTick() {
  UnitView* view = _playerController->View();
  // Checked before the stick, so a player standing still also catches.
  if (UnitView* victim = UnitOf(_playerController->RaycastVictim())) {
    _gameManager->Kill(victim);
  }
  if (!_joystick || !_joystick->IsTouched()) {
    view->Idle();
    return;
  }
  view->Walk();
  float dt = view->world().time().deltaTime;
  float v = 0;
  float yaw =
      Steer(view->Rotation(), _joystick->Horizontal(), _joystick->Vertical(), dt,
            _config->GetValue(GameParam::AngleLerpFactor), _config->GetValue(GameParam::Speed), &v);
  // Written before forward is read, so the step goes along the new yaw.
  view->Rotation(yaw);
  Vec3 forward = _transform->forward();
  forward.y = 0;
  Vec3 from = _transform->position();
  Vec3 to = from + forward.Normalized() * (dt * v);
  // Walls stop the unit: the step follows the walkable surface, sliding along an edge.
  NavMeshWorld& nav = NavMesh::WorldOf(view->world());
  NavHit hit;
  // A hit means the step leaves the walkable surface. The x part alone is tried first, then the z
  // part, and if both are blocked the unit stays in place.
  if (nav.Raycast(from, to, &hit)) {
    Vec3 alongX{to.x, from.y, from.z}, alongZ{from.x, from.y, to.z};
    if (!nav.Raycast(from, alongX, &hit))
      to = alongX;
    else if (!nav.Raycast(from, alongZ, &hit))
      to = alongZ;
    else
      to = from;
  }
  _transform->SetPosition({to.x, 0, to.z});
}

}  // namespace cubby::variant
