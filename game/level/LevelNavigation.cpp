// LevelNavigation: level boxes handed to the navigation bake.
#include "game/level/LevelNavigation.h"

namespace cubby::game {

NavBuildInput LevelNavigation::MakeInput(const LevelData& level) {
  NavBuildInput input;
  input.AddFloor({{0, -0.05f, 0}, {level.floorSize.x, 0.1f, level.floorSize.y}, 0});
  for (const LevelBox& w : level.walls) input.AddObstacle({w.center, w.size, w.rotationY});
  for (const LevelDoor& d : level.doors)
    input.AddDoor({d.box.center, d.box.size, d.box.rotationY}, d.passable);
  return input;
}

}  // namespace cubby::game
