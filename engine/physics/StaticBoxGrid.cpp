// StaticBoxGrid: cell assignment in compressed rows (one flat index array), and the ray walk
// over the cells a ray crosses in x/z.
#include "engine/physics/StaticBoxGrid.h"

#include <cmath>

namespace cubby::physics_detail {

namespace {
constexpr int kMaxCellsPerSide = 256;
constexpr float kMinCell = 0.5f;
constexpr float kMaxCell = 16.0f;
}  // namespace

void StaticBoxGrid::Build(std::vector<Box> boxes) {
  boxes_ = std::move(boxes);
  wide_.clear();
  cellStart_.clear();
  cellItems_.clear();
  nx_ = nz_ = 0;
  if (boxes_.empty()) return;

  // A box covering more than half of the whole spread in both x and z (a floor) would sit in
  // most cells; it is cheaper to try it once per query.
  float minX = INFINITY, minZ = INFINITY, maxX = -INFINITY, maxZ = -INFINITY;
  for (const Box& b : boxes_) {
    minX = std::min(minX, b.lo.x);
    minZ = std::min(minZ, b.lo.z);
    maxX = std::max(maxX, b.hi.x);
    maxZ = std::max(maxZ, b.hi.z);
  }
  const float spreadX = maxX - minX, spreadZ = maxZ - minZ;
  std::vector<uint32_t> gridded;
  for (uint32_t i = 0; i < boxes_.size(); ++i) {
    const Box& b = boxes_[i];
    bool wide =
        boxes_.size() > 4 && b.hi.x - b.lo.x > 0.5f * spreadX && b.hi.z - b.lo.z > 0.5f * spreadZ;
    (wide ? wide_ : gridded).push_back(i);
  }
  if (gridded.empty()) return;

  minX = minZ = INFINITY;
  maxX = maxZ = -INFINITY;
  for (uint32_t i : gridded) {
    const Box& b = boxes_[i];
    minX = std::min(minX, b.lo.x);
    minZ = std::min(minZ, b.lo.z);
    maxX = std::max(maxX, b.hi.x);
    maxZ = std::max(maxZ, b.hi.z);
  }
  const float w = std::max(maxX - minX, 1e-3f), d = std::max(maxZ - minZ, 1e-3f);
  // About one box per cell of area; long walls then span a row of cells each.
  float cell = Clamp(std::sqrt(w * d / static_cast<float>(gridded.size())), kMinCell, kMaxCell);
  cell = std::max({cell, w / kMaxCellsPerSide, d / kMaxCellsPerSide});
  cellSize_ = cell;
  invCell_ = 1.0f / cell;
  originX_ = minX;
  originZ_ = minZ;
  nx_ = std::max(1, std::min(kMaxCellsPerSide, static_cast<int>(std::ceil(w * invCell_))));
  nz_ = std::max(1, std::min(kMaxCellsPerSide, static_cast<int>(std::ceil(d * invCell_))));

  // Counting pass, prefix sums, then the fill: one allocation for all the cells' lists.
  std::vector<uint32_t> counts(size_t(nx_ * nz_) + 1, 0);
  for (uint32_t i : gridded) {
    Box& b = boxes_[i];
    b.x0 = static_cast<int16_t>(CellX(b.lo.x));
    b.x1 = static_cast<int16_t>(CellX(b.hi.x));
    b.z0 = static_cast<int16_t>(CellZ(b.lo.z));
    b.z1 = static_cast<int16_t>(CellZ(b.hi.z));
    for (int z = b.z0; z <= b.z1; ++z)
      for (int x = b.x0; x <= b.x1; ++x) ++counts[size_t(z * nx_ + x)];
  }
  cellStart_.assign(counts.size(), 0);
  for (size_t c = 0; c + 1 < counts.size(); ++c) cellStart_[c + 1] = cellStart_[c] + counts[c];
  cellItems_.resize(cellStart_.back());
  std::vector<uint32_t> fill(cellStart_.begin(), cellStart_.end() - 1);
  for (uint32_t i : gridded) {
    const Box& b = boxes_[i];
    for (int z = b.z0; z <= b.z1; ++z)
      for (int x = b.x0; x <= b.x1; ++x) cellItems_[fill[size_t(z * nx_ + x)]++] = i;
  }
}

bool StaticBoxGrid::Raycast(Vec3 origin, Vec3 dir, float maxT, LayerMask mask, bool triggers,
                            RayHit* hit) const {
  float best = maxT;
  bool found = false;
  auto test = [&](const Box& b) {
    if (!Wanted(b, mask, triggers)) return;
    ContactResult c;
    if (MovingPointBox(b.shape, origin, dir, best, &c) != Contact::Hit) return;
    // Equal distances keep the first found, so that the answer does not depend on cell order
    // more than on the boxes' order.
    if (found && c.t >= best) return;
    best = c.t;
    found = true;
    hit->t = c.t;
    hit->normal = c.normal;
    hit->owner = b.owner;
  };
  for (uint32_t i : wide_) test(boxes_[i]);
  if (nx_ == 0) return found;

  // The part of the ray over the grid's x/z rectangle.
  const float gx0 = originX_, gz0 = originZ_;
  const float gx1 = originX_ + cellSize_ * float(nx_), gz1 = originZ_ + cellSize_ * float(nz_);
  float enter = 0.0f, exit = best;
  auto clip = [&](float o, float d, float lo, float hi) {
    if (std::fabs(d) < 1e-12f) return o >= lo && o <= hi;
    float t1 = (lo - o) / d, t2 = (hi - o) / d;
    if (t1 > t2) std::swap(t1, t2);
    enter = std::max(enter, t1);
    exit = std::min(exit, t2);
    return enter <= exit;
  };
  if (!clip(origin.x, dir.x, gx0, gx1) || !clip(origin.z, dir.z, gz0, gz1)) return found;

  // Cell walk in x/z (the ray's y does not matter to the cells).
  const Vec3 start = origin + dir * enter;
  int cx = CellX(start.x), cz = CellZ(start.z);
  const int stepX = dir.x > 0 ? 1 : (dir.x < 0 ? -1 : 0);
  const int stepZ = dir.z > 0 ? 1 : (dir.z < 0 ? -1 : 0);
  auto boundary = [&](int c, int step, float o, float d, float gridOrigin) {
    if (step == 0) return INFINITY;
    float edge = gridOrigin + cellSize_ * float(step > 0 ? c + 1 : c);
    return (edge - o) / d;
  };
  float nextX = boundary(cx, stepX, origin.x, dir.x, originX_);
  float nextZ = boundary(cz, stepZ, origin.z, dir.z, originZ_);
  const float deltaX = stepX ? cellSize_ / std::fabs(dir.x) : INFINITY;
  const float deltaZ = stepZ ? cellSize_ / std::fabs(dir.z) : INFINITY;
  for (;;) {
    const int cell = cz * nx_ + cx;
    for (uint32_t k = cellStart_[size_t(cell)]; k < cellStart_[size_t(cell) + 1]; ++k)
      test(boxes_[cellItems_[k]]);
    const float cellExit = std::min(nextX, nextZ);
    // A hit inside the cells walked so far cannot be beaten by a box further along.
    if ((found && best <= cellExit) || cellExit >= exit) break;
    if (nextX < nextZ) {
      cx += stepX;
      nextX += deltaX;
      if (cx < 0 || cx >= nx_) break;
    } else {
      cz += stepZ;
      nextZ += deltaZ;
      if (cz < 0 || cz >= nz_) break;
    }
  }
  return found;
}

}  // namespace cubby::physics_detail
