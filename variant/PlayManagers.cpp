// The play managers.
#include "variant/PlayManagers.h"

#include <cmath>

#include "core/ComponentPoolFactory.h"
#include "core/LayerUtils.h"
#include "core/Timer.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "variant/CoinView.h"
#include "variant/DoorView.h"
#include "variant/EnemyController.h"
#include "variant/GameConfig.h"
#include "variant/GameManager.h"
#include "variant/GameView.h"
#include "variant/LevelView.h"
#include "variant/UnitView.h"

namespace cubby::variant {

namespace {

// Releases the effects that have finished, last to first.
void ReleaseFinished(std::vector<ParticleSystem*>& effects, core::ComponentPoolFactory* pool) {
  // The test comes before the decrement, so the unsigned index is safe for an empty list. Going
  // backwards, an erase moves only entries that were already visited.
  for (size_t i = effects.size(); i-- > 0;) {
    if (!effects[i]->isFinished()) continue;
    if (pool) pool->Release(effects[i]);
    effects.erase(effects.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

// Looks only at the collider's own object, not its parents; null when there is no collider or no
// unit on it.
UnitView* UnitOf(Collider* c) { return c ? c->gameObject()->GetComponent<UnitView>() : nullptr; }

}  // namespace

// ---- CoinsManager --------------------------------------------------------------------------

void CoinsManager::Show() { _timer->POST_TICK.Add(core::Bind(this, &CoinsManager::OnPostTick)); }

void CoinsManager::Hide() {
  // The pool takes back all its instances, so the list must be emptied too; a pointer left in it
  // could be released a second time by ReleaseFinished.
  _effects.clear();
  if (_gameView->SparksEffectPool) _gameView->SparksEffectPool->ReleaseAllInstances();
  _timer->POST_TICK.Remove(core::Bind(this, &CoinsManager::OnPostTick));
}

void CoinsManager::OnPostTick() {
  float r = _config->GetValue(GameParam::CoinRadius);
  World& world = _view->world();
  for (CoinView* coin : _view->Coins) {
    if (!coin || !coin->enabled()) continue;
    // Read before Collect, so the sparks and the sound use the coin's place whatever Collect does
    // to it.
    Vec3 at = coin->transform()->position();
    for (Collider* c : Physics::OverlapSphere(world, at, r, kAllLayers, TriggerQuery::Ignore)) {
      UnitView* unit = UnitOf(c);
      if (!unit) continue;
      // Every unit touching the coin in this step is paid; the coin goes once.
      if (coin->enabled()) coin->Collect();
      // The sparks are optional: with no pool or no free instance the unit is still paid.
      if (core::ComponentPoolFactory* pool = _gameView->SparksEffectPool) {
        if (auto* fx = pool->Get<ParticleSystem>()) {
          fx->transform()->SetPosition(at);
          fx->Play();
          _effects.push_back(fx);
        }
      }
      _gameManager->CollectCoin(unit, coin->Value);
      // Only a hider gives itself away by taking a coin; the seeker collects silently.
      if (unit->IsVictim()) _gameManager->FireSound(at);
    }
  }
  ReleaseFinished(_effects, _gameView->SparksEffectPool);
}

// ---- CagesManager --------------------------------------------------------------------------

void CagesManager::Show() {
  // Cages need no tick: they change only when a unit is caught or rescued, so the two events are
  // enough.
  _gameManager->UNIT_KILLED.Add(core::Bind(this, &CagesManager::OnKilled));
  _gameManager->UNIT_RESCUED.Add(core::Bind(this, &CagesManager::OnRescued));
}

void CagesManager::Hide() {
  _cagesMap.clear();
  if (_view->CagesPool) _view->CagesPool->ReleaseAllInstances();
  _gameManager->UNIT_KILLED.Remove(core::Bind(this, &CagesManager::OnKilled));
  _gameManager->UNIT_RESCUED.Remove(core::Bind(this, &CagesManager::OnRescued));
}

void CagesManager::OnKilled(UnitView* unit) {
  if (!_view->CagesPool) return;
  Transform* cage = _view->CagesPool->Get<Transform>();
  if (!cage) return;
  // As a child of the unit, the cage follows it. The local values are reset after attaching, so it
  // sits exactly on the unit whatever pose it had before.
  cage->SetParent(unit->transform(), true);
  cage->SetLocalPosition(Vec3::Zero());
  cage->SetLocalScale(Vec3::One());
  cage->SetLocalRotation(Quat());
  // This entry is how OnRescued finds the cage to give back.
  _cagesMap[unit] = cage;
}

void CagesManager::OnRescued(UnitView* unit) {
  auto it = _cagesMap.find(unit);
  // A unit caught while no cage could be had has no entry, and its rescue needs nothing here.
  if (it == _cagesMap.end()) return;
  if (_view->CagesPool) _view->CagesPool->Release(it->second);
  _cagesMap.erase(it);
}

// ---- RescueUnitsManager --------------------------------------------------------------------

void RescueUnitsManager::Show() {
  // One time per unit, in the order of Units, because OnPostTick uses the same index for both.
  _lastRescueTime.assign(_view->Units.size(), 0.0f);
  _victimLayerMask = core::LayerUtils::GetVictimLayerMask();
  _timer->POST_TICK.Add(core::Bind(this, &RescueUnitsManager::OnPostTick));
}

void RescueUnitsManager::Hide() {
  _timer->POST_TICK.Remove(core::Bind(this, &RescueUnitsManager::OnPostTick));
}

void RescueUnitsManager::OnPostTick() {
  World& world = _view->world();
  // Works on odd frames only, which halves the number of overlap queries.
  if ((world.time().frameCount & 1) == 0) return;
  float reload = _config->GetValue(GameParam::RescueReloadDuration);
  float now = core::Timer::time(world);
  for (size_t i = 0; i < _view->Units.size(); ++i) {
    UnitView* unit = _view->Units[i];
    if (!unit || !unit->IsDied()) continue;
    // The wait counts from the unit's last rescue, not from its capture: with a reload of 3
    // seconds, a unit rescued at 10 and caught again at 11 cannot be freed before 13.
    if (now - _lastRescueTime[i] < reload) continue;
    Vec3 at = unit->transform()->position();
    // The sphere has the caught unit's own radius and is centred 0.5 above its position.
    std::vector<Collider*> touching = Physics::OverlapSphere(
        world, at + Vec3{0, 0.5f, 0}, unit->Radius(), _victimLayerMask, TriggerQuery::Ignore);
    // The query sees the layers as they were synced at this frame's first query, so a unit
    // caught since then (by a seeker's sight on this frame's tick) is still on the hiders' layer
    // there and overlaps itself. Only another unit that is a live hider now rescues.
    UnitView* rescuer = nullptr;
    for (Collider* c : touching) {
      UnitView* other = UnitOf(c);
      if (other && other != unit && other->IsVictim() && !other->IsDied()) {
        rescuer = other;
        break;
      }
    }
    if (!rescuer) continue;
    _lastRescueTime[i] = now;
    _gameManager->Rescue(unit);
    // The reward goes to the rescuer, not to the unit set free. The cast drops any fraction, so
    // 5.9 pays 5.
    _gameManager->CollectCoin(rescuer,
                              static_cast<int>(_config->GetValue(GameParam::CoinsByRescue)));
    _gameManager->FireSound(at);
  }
}

// ---- HearStepsManager ----------------------------------------------------------------------

void HearStepsManager::Show() {
  // Every unit starts as idle, so one already walking at the first tick counts as having just
  // started.
  _animations.assign(_view->Units.size(), AnimationType::Idle);
  for (DoorView* door : _view->Doors)
    if (door) door->COLLISION.Add(core::Bind(this, &HearStepsManager::OnDoorCollision));
  _timer->POST_TICK.Add(core::Bind(this, &HearStepsManager::OnPostTick));
}

void HearStepsManager::Hide() {
  // The doors must still be the ones Show subscribed to, so Hide has to run while the same level
  // is installed.
  for (DoorView* door : _view->Doors)
    if (door) door->COLLISION.Remove(core::Bind(this, &HearStepsManager::OnDoorCollision));
  if (_gameView->StepsEffectPool) _gameView->StepsEffectPool->ReleaseAllInstances();
  _effects.clear();
  _timer->POST_TICK.Remove(core::Bind(this, &HearStepsManager::OnPostTick));
}

void HearStepsManager::ShowStep(UnitView& unit) {
  core::ComponentPoolFactory* pool = _gameView->StepsEffectPool;
  if (!pool) return;
  auto* fx = pool->Get<ParticleSystem>();
  if (!fx) return;
  fx->transform()->SetPosition(unit.transform()->position());
  // The pitch of 90 degrees tips the effect over, and the yaw turns it to the unit's heading.
  fx->transform()->SetLocalRotation(Quat::Euler(90, unit.Rotation(), 0));
  fx->Play();
  _effects.push_back(fx);
}

void HearStepsManager::OnPostTick() {
  PlayerController* player = _gameManager->Player();
  if (!player) return;
  for (size_t i = 0; i < _view->Units.size(); ++i) {
    UnitView* unit = _view->Units[i];
    if (!unit) continue;
    AnimationType now = unit->animationType();
    // Only the change into walking counts, not each tick of it: idle, walk, walk, idle, walk makes
    // two steps.
    if (now == AnimationType::Walk && _animations[i] != AnimationType::Walk) {
      // The player's own unit gets no step effect, but as a hider it is still heard.
      if (_isShowEffects && unit != player->View()) ShowStep(*unit);
      if (unit->IsVictim()) _gameManager->FireSound(unit->transform()->position());
    }
    // Stored after the comparison and for every animation, so that stopping arms the next step.
    _animations[i] = now;
  }
  ReleaseFinished(_effects, _gameView->StepsEffectPool);
}

void HearStepsManager::OnDoorCollision(Collider* body) {
  // A door makes a sound only for a body on this hiders' layer; other bodies push it silently.
  if (body && body->gameObject()->layer() == core::LayerUtils::GetVictimLayer(true))
    _gameManager->FireSound(body->transform()->position());
}

}  // namespace cubby::variant
