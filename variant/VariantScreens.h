// Lays out the variant's screens on one canvas in the boot scene.
#pragma once

namespace cubby {
class World;
}

namespace cubby::variant {

class MenuHud;
class CameraFollower;

struct VariantScreens {
  MenuHud* menuHud = nullptr;
  CameraFollower* cameraFollower = nullptr;
};

VariantScreens BuildScreens(World& world);

}  // namespace cubby::variant
