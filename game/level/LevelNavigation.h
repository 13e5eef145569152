// LevelNavigation: what the navigation bake of a level is made from, and the bake settings the
// game's levels use.
#pragma once

#include "engine/navigation/NavMeshBuilder.h"
#include "game/level/LevelData.h"

namespace cubby::game {

class LevelNavigation {
 public:
  // The floor as the walkable box, every wall box that stands in the characters' height as an
  // obstacle, and impassable doors as obstacles (passable doorways stay open).
  static NavBuildInput MakeInput(const LevelData& level);
  // The bake settings of every level (the navigation module's defaults for our characters).
  static NavBuildSettings Settings() { return NavBuildSettings{}; }
};

}  // namespace cubby::game
