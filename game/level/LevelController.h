// LevelController: the root component of a level instance, holding the level's rules and the
// pieces the game flow needs when it loads the level. It keeps the level's navigation data in
// its world's navigation for as long as the level exists.
#pragma once

#include <memory>

#include "engine/navigation/NavMeshData.h"
#include "engine/navigation/NavigationTypes.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/level/CharacterPoints.h"
#include "game/level/LevelData.h"

namespace cubby::game {

class LevelController final : public Component {
 public:
  // Length of the level in seconds (the level timer).
  float duration = 30.0f;
  // Catches needed to win in Seek mode, 1 to 6 as the level file gives it (it may have a
  // fraction; the rule that reads it is meant to count whole catches, so it should truncate).
  float minHiderSeekCount = 6.0f;
  // The start-point marker of this level (a child of the level's root).
  Ref<CharacterPoints> characterPoints;
  // Baked navigation data of this map: added to the world's navigation when the level wakes and
  // removed when it is destroyed (null: the level adds nothing, as in tools that only look at
  // the tree).
  std::shared_ptr<const NavMeshData> navigationData;
  // Materials of the walls (and obstacles and doors) and of the floor. The scene showing the
  // level takes the wall colour for the camera's background and the floor colour for the fog
  // (the showcase does).
  std::shared_ptr<Material> materialWall;
  std::shared_ptr<Material> materialFloor;
  // What the level was built from: the map geometry the navigation bake and the level check read.
  std::shared_ptr<const LevelData> data;

  void Awake() override;
  void OnDestroy() override;
  // The handle of the data while it is in the world's navigation (invalid otherwise).
  NavDataHandle navigationHandle() const { return navigationHandle_; }

 private:
  NavDataHandle navigationHandle_{};
};

}  // namespace cubby::game
