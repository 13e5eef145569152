// WalkGrid: rasterising the blocking boxes and labelling the walkable regions by flood fill.
#include "game/level/WalkGrid.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace cubby::game {

// Marks every cell whose centre a character cannot stand on, then numbers the connected groups of
// free cells. All the work is done here; RegionAt only looks up the result.
WalkGrid::WalkGrid(const LevelData& level, float agentRadius, float cellSize)
    : level_(level), radius_(agentRadius), cell_(cellSize) {
  assert(cellSize > 0 && "WalkGrid needs a positive cell size");
  // Where asserts are compiled out, a zero, negative or NaN size falls back to 5 cm instead of
  // breaking the divisions below.
  if (!(cell_ > 0)) cell_ = 0.05f;
  minX_ = -level.floorSize.x / 2;
  minZ_ = -level.floorSize.y / 2;
  // Rounded up so the cells cover the whole floor: 16 m in cells of 0.3 m gives 54, the last
  // reaching past the edge.
  nx_ = std::max(1, static_cast<int>(std::ceil(level.floorSize.x / cell_)));
  nz_ = std::max(1, static_cast<int>(std::ceil(level.floorSize.y / cell_)));
  std::vector<uint8_t> blocked(static_cast<size_t>(nx_) * static_cast<size_t>(nz_), 0);

  auto cellCentre = [&](int i, int k) {
    return Vec3{minX_ + (static_cast<float>(i) + 0.5f) * cell_, 0.0f,
                minZ_ + (static_cast<float>(k) + 0.5f) * cell_};
  };
  for (int k = 0; k < nz_; ++k)
    for (int i = 0; i < nx_; ++i)
      if (!OnFloor(cellCentre(i, k))) blocked[static_cast<size_t>(k) * nx_ + i] = 1;

  auto rasterise = [&](const LevelBox& box) {
    if (!Blocks(box)) return;
    // The footprint's bounding rectangle, grown by the radius, bounds the cells to test.
    float c = std::fabs(std::cos(box.rotationY * kDeg2Rad));
    float s = std::fabs(std::sin(box.rotationY * kDeg2Rad));
    // For a box 4 by 1 turned 90 degrees, c is 0 and s is 1, so ex is 0.5 plus the radius and ez
    // is 2 plus the radius.
    float ex = (box.size.x * c + box.size.z * s) / 2 + radius_;
    float ez = (box.size.x * s + box.size.z * c) / 2 + radius_;
    // Clamping keeps the indices inside the grid; a box wholly off the floor yields an empty
    // range.
    int i0 = std::max(0, static_cast<int>(std::floor((box.center.x - ex - minX_) / cell_)));
    int i1 = std::min(nx_ - 1, static_cast<int>(std::floor((box.center.x + ex - minX_) / cell_)));
    int k0 = std::max(0, static_cast<int>(std::floor((box.center.z - ez - minZ_) / cell_)));
    int k1 = std::min(nz_ - 1, static_cast<int>(std::floor((box.center.z + ez - minZ_) / cell_)));
    for (int k = k0; k <= k1; ++k)
      for (int i = i0; i <= i1; ++i)
        if (Inside(box, cellCentre(i, k))) blocked[static_cast<size_t>(k) * nx_ + i] = 1;
  };
  for (const LevelBox& w : level.walls) rasterise(w);
  for (const LevelDoor& d : level.doors)
    if (!d.passable) rasterise(d.box);

  region_.assign(blocked.size(), -1);
  std::vector<int> stack;
  for (size_t start = 0; start < blocked.size(); ++start) {
    if (blocked[start] || region_[start] >= 0) continue;
    int id = regionCount_++;
    // Cells are labelled when pushed, not when popped, so each enters the stack only once.
    region_[start] = id;
    stack.push_back(static_cast<int>(start));
    while (!stack.empty()) {
      int cell = stack.back();
      stack.pop_back();
      int i = cell % nx_, k = cell / nx_;
      // Only side neighbours connect, so a path cannot squeeze diagonally between two blocked
      // cells.
      const int di[4] = {1, -1, 0, 0}, dk[4] = {0, 0, 1, -1};
      for (int n = 0; n < 4; ++n) {
        int a = i + di[n], b = k + dk[n];
        if (a < 0 || b < 0 || a >= nx_ || b >= nz_) continue;
        size_t next = static_cast<size_t>(b) * nx_ + a;
        if (blocked[next] || region_[next] >= 0) continue;
        region_[next] = id;
        stack.push_back(static_cast<int>(next));
      }
    }
  }
}

// Boxes wholly overhead or low enough to step onto do not block.
bool WalkGrid::Blocks(const LevelBox& box) const {
  float bottom = box.center.y - box.size.y / 2, top = box.center.y + box.size.y / 2;
  return bottom < kAgentHeight && top > kMaxClimb;
}

// Turns the point into the box's own axes and ignores height. Corners are grown square, not
// rounded, which errs towards blocked.
bool WalkGrid::Inside(const LevelBox& box, Vec3 p) const {
  Vec3 local = Quat::Euler(0.0f, box.rotationY, 0.0f).Inverse() * (p - box.center);
  return std::fabs(local.x) <= box.size.x / 2 + radius_ &&
         std::fabs(local.z) <= box.size.z / 2 + radius_;
}

// std::floor matters here: a plain cast would turn -0.5 into 0 and accept points just off the
// grid.
int WalkGrid::CellIndex(Vec3 p) const {
  int i = static_cast<int>(std::floor((p.x - minX_) / cell_));
  int k = static_cast<int>(std::floor((p.z - minZ_) / cell_));
  if (i < 0 || k < 0 || i >= nx_ || k >= nz_) return -1;
  return k * nx_ + i;
}

// Two points are connected when they give the same id of 0 or more; -1 means blocked or off the
// grid.
int WalkGrid::RegionAt(Vec3 p) const {
  int cell = CellIndex(p);
  return cell < 0 ? -1 : region_[static_cast<size_t>(cell)];
}

bool WalkGrid::OnFloor(Vec3 p) const {
  return std::fabs(p.x) <= level_.floorSize.x / 2 - radius_ &&
         std::fabs(p.z) <= level_.floorSize.y / 2 - radius_;
}

// Tests the exact point, not its cell, and counts passable doors too, although the grid leaves
// those open.
std::string WalkGrid::BlockerAt(Vec3 p) const {
  for (size_t i = 0; i < level_.walls.size(); ++i)
    if (Blocks(level_.walls[i]) && Inside(level_.walls[i], p))
      return "walls[" + std::to_string(i) + "]";
  for (size_t i = 0; i < level_.doors.size(); ++i)
    if (Blocks(level_.doors[i].box) && Inside(level_.doors[i].box, p))
      return "doors[" + std::to_string(i) + "]";
  return "";
}

}  // namespace cubby::game
