// The component on the first root object of every level scene: the level's units (the seeker
// first), coins, doors and play duration, installed into the root context when it loads.
#pragma once

#include <memory>
#include <vector>

#include "engine/navigation/NavigationTypes.h"
#include "engine/scene/Component.h"

namespace cubby {
class NavMeshData;
}

namespace cubby::variant {

class UnitView;
class CoinView;
class DoorView;

class LevelView : public Component {
 public:
  // Units[0] is the seeker; in a hide play Units[1] is the player's hider.
  std::vector<UnitView*> Units;
  std::vector<CoinView*> Coins;
  std::vector<DoorView*> Doors;
  // Seconds of play after the countdown; 0 or less: no time limit.
  float Duration = 0;

  // The level's navigation surface, added to the world's navigation while the level is loaded.
  std::shared_ptr<const NavMeshData> navigationData;

  void Awake() override;
  void OnDestroy() override;

 private:
  NavDataHandle navHandle_{};
};

}  // namespace cubby::variant
