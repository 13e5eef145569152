// LevelController: the level's navigation data follows the level's lifetime.
#include "game/level/LevelController.h"

#include "engine/navigation/NavigationSystem.h"

namespace cubby::game {

void LevelController::Awake() {
  if (navigationData)
    navigationHandle_ = NavigationSystem::Of(world()).navMesh().AddData(*navigationData);
}

void LevelController::OnDestroy() {
  if (!navigationHandle_.valid()) return;
  NavigationSystem::Of(world()).navMesh().RemoveData(navigationHandle_);
  navigationHandle_ = {};
}

}  // namespace cubby::game
