// The boot scene's references: the screens, the following camera, the pools of markers and
// effects, and the outline drawn over the player's unit. Registered in the root context.
#pragma once

#include <memory>
#include <vector>

#include "engine/scene/Component.h"

namespace cubby {
class Material;
namespace core {
class ComponentPoolFactory;
}
}  // namespace cubby

namespace cubby::variant {

class MenuHud;
class GameHud;
class UnitsHolderHud;
class EndGameHud;
class CameraFollower;

class GameView : public Component {
 public:
  MenuHud* menuHud = nullptr;
  GameHud* gameHud = nullptr;
  UnitsHolderHud* unitsHolderHud = nullptr;
  EndGameHud* endGameHud = nullptr;
  CameraFollower* cameraFollower = nullptr;
  core::ComponentPoolFactory* CagesPool = nullptr;
  std::vector<std::shared_ptr<Material>> OutlineMaterials;
  core::ComponentPoolFactory* SparksEffectPool = nullptr;
  core::ComponentPoolFactory* StepsEffectPool = nullptr;
};

}  // namespace cubby::variant
