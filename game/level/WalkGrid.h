// WalkGrid: a fine occupancy grid of a level's floor, with walls and closed doors grown by the
// characters' radius, split into connected walkable regions. The level check uses it to find
// points inside walls and places that cannot be reached on foot.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/level/LevelData.h"

namespace cubby::game {

class WalkGrid {
 public:
  // Characters' radius used by the level check: a doorway must leave them room to pass.
  static constexpr float kAgentRadius = 0.25f;
  // Boxes whose bottom is above this, or whose top is below kMaxClimb, do not block a character.
  static constexpr float kAgentHeight = 1.8f;
  static constexpr float kMaxClimb = 0.2f;

  // Rasterises level at cellSize metres per cell (cellSize > 0, asserted). level must outlive
  // the grid.
  explicit WalkGrid(const LevelData& level, float agentRadius = kAgentRadius,
                    float cellSize = 0.05f);

  // The walkable region (0, 1, ...) of the cell holding p, or -1 when that cell is blocked or off
  // the floor. Two points with the same region are connected on foot.
  int RegionAt(Vec3 p) const;
  int regionCount() const { return regionCount_; }
  // Whether p lies on the floor at least the agent radius from its edge.
  bool OnFloor(Vec3 p) const;
  // The first box whose footprint, grown by the agent radius, holds p and that stands in the
  // characters' height: "walls[i]" or "doors[i]" (passable doors included), or "" when none.
  std::string BlockerAt(Vec3 p) const;

 private:
  bool Blocks(const LevelBox& box) const;
  bool Inside(const LevelBox& box, Vec3 p) const;
  int CellIndex(Vec3 p) const;  // -1 off the grid

  const LevelData& level_;
  float radius_, cell_;
  float minX_ = 0, minZ_ = 0;
  int nx_ = 0, nz_ = 0;
  std::vector<int32_t> region_;  // per cell: -1 blocked, else region id
  int regionCount_ = 0;
};

}  // namespace cubby::game
