// GameManager: the play's controllers and events.
#include "variant/GameManager.h"

#include <algorithm>

#include "core/Context.h"
#include "core/Injector.h"
#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "variant/EnemyController.h"
#include "variant/UnitView.h"

namespace cubby::variant {

// Owns the controllers that drive units and announces what happens to units through callbacks. A
// computer's controller is created into _enemies, moves to killed_ when its unit is caught and is
// freed in Dispose, while the player's stays in _player even after being killed. The injector and
// context pointers come from injection, so no controller can be created before that.
GameManager::GameManager() = default;
// Frees the controllers without ending them (see GameStartBehaviour::OnDestroy).
GameManager::~GameManager() = default;

// The previous player's controller is disposed before it is replaced, so there is at most one.
// Injection comes before Live so that the controller starts with its injected fields set.
void GameManager::CreatePlayer(UnitView* unit, bool isVictim) {
  if (_player) _player->Dispose();
  _player = std::make_unique<PlayerController>(*_context, unit);
  _injector->Inject(_player.get());
  _player->Live(isVictim);
}

void GameManager::CreateEnemy(UnitView* unit, bool isVictim) {
  auto enemy = std::make_unique<EnemyController>(unit, *_context);
  _injector->Inject(enemy.get());
  // The raw pointer is taken before the move empties enemy. It stays good when the vector grows,
  // because the vector holds pointers and not the controllers themselves.
  EnemyController* e = enemy.get();
  _enemies.push_back(std::move(enemy));
  e->Live(isVictim);
}

void GameManager::Kill(UnitView* unit) {
  if (!unit) return;
  EventLog::Emit("unit_killed", Json{{"unit", unit->gameObject()->name()}});
  UNIT_KILLED.Invoke(unit);
  if (_player && _player->View() == unit) {
    _player->Kill();
    return;
  }
  // Searched only after UNIT_KILLED has run, since a listener that adds or removes enemies would
  // invalidate an earlier iterator.
  auto it = std::find_if(_enemies.begin(), _enemies.end(),
                         [unit](const auto& e) { return e->View() == unit; });
  if (it == _enemies.end()) return;
  std::unique_ptr<EnemyController> enemy = std::move(*it);
  // Taken off the list before Kill, so code that Kill reaches already sees the lower EnemiesCount.
  _enemies.erase(it);
  enemy->Kill();
  killed_.push_back(std::move(enemy));
}

void GameManager::Rescue(UnitView* unit) {
  if (!unit || (_player && _player->View() == unit)) return;
  EventLog::Emit("unit_rescued", Json{{"unit", unit->gameObject()->name()}});
  UNIT_RESCUED.Invoke(unit);
  // Read before the new controller goes live and put back afterwards, so whatever Live does to
  // visibility does not last.
  bool visible = unit->IsVissible();
  CreateEnemy(unit, true);
  unit->IsVissible(visible);
}

void GameManager::CollectCoin(UnitView* unit, int value) {
  if (unit) EventLog::Emit("coins", Json{{"unit", unit->gameObject()->name()}, {"value", value}});
  COINS_COLLECTED.Invoke(unit, value);
}

void GameManager::FireSound(Vec3 position) { UNIT_SOUND.Invoke(position); }

// Controllers in killed_ are freed without a Dispose call, as Kill has already ended them. The
// lists and _player are left empty, so a second call does nothing.
void GameManager::Dispose() {
  for (auto& e : _enemies) e->Dispose();
  _enemies.clear();
  killed_.clear();
  if (_player) _player->Dispose();
  _player.reset();
}

}  // namespace cubby::variant
