// GameManager: the play's controllers and events.
#include "variant/GameManager.h"

namespace cubby::variant {

GameManager::GameManager() = default;
GameManager::~GameManager() = default;

void GameManager::CollectCoin(UnitView* unit, int value) { COINS_COLLECTED.Invoke(unit, value); }

void GameManager::FireSound(Vec3 position) { UNIT_SOUND.Invoke(position); }

void GameManager::Dispose() {}

}  // namespace cubby::variant
