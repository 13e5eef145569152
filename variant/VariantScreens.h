// Lays out the variant's screens on one canvas in the boot scene.
#pragma once

namespace cubby {
class World;
}

namespace cubby::variant {

class MenuHud;
class GameHud;
class UnitsHolderHud;
class EndGameHud;
class CameraFollower;

struct VariantScreens {
  MenuHud* menuHud = nullptr;
  GameHud* gameHud = nullptr;
  UnitsHolderHud* unitsHolderHud = nullptr;
  EndGameHud* endGameHud = nullptr;
  CameraFollower* cameraFollower = nullptr;
};

VariantScreens BuildScreens(World& world);

}  // namespace cubby::variant
