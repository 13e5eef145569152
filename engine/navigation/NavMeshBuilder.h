// Bakes navigation data from a level's geometry: walkable floors and the obstacles standing on
// them (walls, closed doors, furniture).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/navigation/NavMeshData.h"
#include "engine/navigation/NavigationTypes.h"

namespace cubby {

// The geometry to bake. Floors are where agents may walk (their upward faces); obstacles block
// whatever floor they stand on. Triangle soups take three points per triangle, in any winding.
struct NavBuildInput {
  std::vector<NavBox> floors;
  std::vector<NavBox> obstacles;
  std::vector<Vec3> floorTriangles;
  std::vector<Vec3> obstacleTriangles;

  void AddFloor(const NavBox& box) { floors.push_back(box); }
  void AddObstacle(const NavBox& box) { obstacles.push_back(box); }
  // A door leaf: a passable door is left out (agents walk through the doorway), a closed one
  // blocks like a wall.
  void AddDoor(const NavBox& box, bool passable) {
    if (!passable) obstacles.push_back(box);
  }
};

struct NavBuildResult {
  // Null when the bake failed; error then says why.
  std::shared_ptr<NavMeshData> data;
  std::string error;
  bool ok() const { return data != nullptr; }
};

class NavMeshBuilder {
 public:
  // Bakes input with settings into one navigation tile. sourceHash is recorded in the data (the
  // cache passes the hash of the level file). Fails, never crashes, on empty input, settings out
  // of range, or a level too large for one tile at this cell size. Runs on the calling thread;
  // it takes tens to hundreds of milliseconds for a level, which is why NavMeshCache exists.
  static NavBuildResult Build(const NavBuildInput& input, const NavBuildSettings& settings,
                              uint64_t sourceHash = 0);

  // The bytes of settings that change the result (fed into the cache key).
  static std::vector<uint8_t> SettingsKey(const NavBuildSettings& settings);
};

}  // namespace cubby
