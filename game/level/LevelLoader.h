// LevelLoader: from a level file to a level template ready to instantiate, with its navigation
// data baked or taken from the bake cache.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/navigation/NavMeshCache.h"
#include "engine/scene/Template.h"
#include "game/level/LevelData.h"

namespace cubby::game {

struct LoadedLevel {
  // False when the file had errors (listed, each naming the file and field); the template is
  // then the fallback room, so the game can still go on.
  bool ok = false;
  std::vector<std::string> errors;
  std::shared_ptr<const LevelData> data;
  // Null only when the bake failed (a warning was logged).
  std::shared_ptr<const NavMeshData> navigationData;
  // Instances carry data and navigationData on their LevelController.
  Template levelTemplate;
};

class LevelLoader {
 public:
  // Reads and parses path, gets its navigation data from cache (keyed by the file name and its
  // content; baked on a miss) and makes the template. Never throws. Called by the game flow for
  // each level template.
  static LoadedLevel Load(const std::string& path, NavMeshCache& cache);
};

}  // namespace cubby::game
