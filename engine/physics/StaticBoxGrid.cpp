// StaticBoxGrid: cell assignment in compressed rows (one flat index array), and the ray walk
// over the cells a ray crosses in x/z.
#include "engine/physics/StaticBoxGrid.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace cubby::physics_detail {

namespace {
constexpr int kMaxCellsPerSide = 256;
constexpr float kMinCell = 0.5f;
constexpr float kMaxCell = 16.0f;
constexpr float kCellsPerBox = 8.0f;
// Four lanes of floats and of 32-bit masks (all ones or zero), as the compiler's vector types:
// SSE on x86, NEON on ARM.
constexpr int kLanes = 4;
// The most boxes a scan takes (the candidates of a ray live on the stack).
constexpr size_t kMaxScanBoxes = 128;
typedef float F4 __attribute__((vector_size(16)));
typedef int32_t I4 __attribute__((vector_size(16)));

F4 Splat(float v) { return F4{v, v, v, v}; }
I4 SplatI(int32_t v) { return I4{v, v, v, v}; }
F4 Load(const float* p) {
  F4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
// Per lane: m ? a : b.
F4 Select(I4 m, F4 a, F4 b) {
  I4 ia, ib;
  std::memcpy(&ia, &a, sizeof ia);
  std::memcpy(&ib, &b, sizeof ib);
  const I4 r = (ia & m) | (ib & ~m);
  F4 out;
  std::memcpy(&out, &r, sizeof out);
  return out;
}
}  // namespace

void StaticBoxGrid::Build(std::vector<Box> boxes, size_t slabScanMaxBoxes) {
  boxes_ = std::move(boxes);
  wide_.clear();
  cellStart_.clear();
  cellItems_.clear();
  nx_ = nz_ = 0;
  scan_ = !boxes_.empty() && boxes_.size() <= std::min(slabScanMaxBoxes, kMaxScanBoxes);
  scanStride_ = (boxes_.size() + kLanes - 1) / kLanes * kLanes;
  scanData_.assign(scan_ ? kScanFields * scanStride_ : 0, 0.0f);
  scanLayers_.assign(scan_ ? scanStride_ : 0, 0);
  scanSolidLayers_.assign(scan_ ? scanStride_ : 0, 0);
  if (scan_) {
    // Bounds padded by a millimetre, so that no rounding in the slab test can drop a box the
    // exact test would hit.
    constexpr float kPad = 1e-3f;
    for (size_t i = 0; i < boxes_.size(); ++i) {
      const Box& b = boxes_[i];
      float* f = scanData_.data() + i;
      f[0 * scanStride_] = b.lo.x - kPad;
      f[1 * scanStride_] = b.lo.y - kPad;
      f[2 * scanStride_] = b.lo.z - kPad;
      f[3 * scanStride_] = b.hi.x + kPad;
      f[4 * scanStride_] = b.hi.y + kPad;
      f[5 * scanStride_] = b.hi.z + kPad;
      scanLayers_[i] = b.layerBit;
      scanSolidLayers_[i] = b.trigger ? 0u : b.layerBit;
    }
  }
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
    Box& b = boxes_[i];
    bool wide =
        boxes_.size() > 4 && b.hi.x - b.lo.x > 0.5f * spreadX && b.hi.z - b.lo.z > 0.5f * spreadZ;
    (wide ? wide_ : gridded).push_back(i);
    b.x0 = b.z0 = 0;
    b.x1 = b.z1 = -1;  // in no cell until the gridded ones get theirs below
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
  // About kCellsPerBox cells of area per box: long walls then span rows of cells, and a cell
  // holds few boxes, so that a capsule sweep (well under a cell across) tries few of them.
  float cell = Clamp(std::sqrt(w * d / (kCellsPerBox * static_cast<float>(gridded.size()))),
                     kMinCell, kMaxCell);
  cell = std::max({cell, w / kMaxCellsPerSide, d / kMaxCellsPerSide});
  cellSize_ = cell;
  invCell_ = 1.0f / cell;
  originX_ = minX;
  originZ_ = minZ;
  nx_ = std::max(1, std::min(kMaxCellsPerSide, static_cast<int>(std::ceil(w * invCell_))));
  nz_ = std::max(1, std::min(kMaxCellsPerSide, static_cast<int>(std::ceil(d * invCell_))));
  endX_ = originX_ + cellSize_ * float(nx_);
  endZ_ = originZ_ + cellSize_ * float(nz_);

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

void StaticBoxGrid::CollectOverlapping(Vec3 lo, Vec3 hi, LayerMask mask, bool triggers,
                                       std::vector<uint32_t>& out) const {
  const size_t first = out.size();
  ForEachOverlapping(lo, hi, mask, triggers, [&](const Box& b) {
    // Insertion by index: a region holds few boxes.
    const uint32_t index = static_cast<uint32_t>(&b - boxes_.data());
    size_t k = out.size();
    out.push_back(index);
    for (; k > first && out[k - 1] > index; --k) out[k] = out[k - 1];
    out[k] = index;
  });
}

bool StaticBoxGrid::Raycast(Vec3 origin, Vec3 dir, float maxT, LayerMask mask, bool triggers,
                            RayHit* hit) const {
  return scan_ ? RaycastScan(origin, dir, maxT, mask, triggers, hit)
               : RaycastWalk(origin, dir, maxT, mask, triggers, hit);
}

bool StaticBoxGrid::RaycastScan(Vec3 origin, Vec3 dir, float maxT, LayerMask mask, bool triggers,
                                RayHit* hit) const {
  // A slab test of the ray against four boxes' padded world bounds at a time (one reciprocal of
  // the direction per ray, no division per box) finds the few boxes the ray may reach; the exact
  // test then runs on those alone, in box order with the nearest hit so far as the limit, so the
  // answer is the one the exact test over every box gives.
  const size_t n = scanStride_;
  const float* d = scanData_.data();
  const uint32_t* layers = triggers ? scanLayers_.data() : scanSolidLayers_.data();
  const F4 o[3] = {Splat(origin.x), Splat(origin.y), Splat(origin.z)};
  // A zero component gives an infinite reciprocal: the slab of that axis is then all or nothing
  // (and 0 x infinity, a start on a padded face, is NaN, which the selects below pass as "may
  // hit", leaving the case to the exact test).
  const F4 inv[3] = {Splat(1.0f / dir.x), Splat(1.0f / dir.y), Splat(1.0f / dir.z)};
  const F4 tMax = Splat(maxT), zero = Splat(0.0f);
  const I4 wantBits = SplatI(static_cast<int32_t>(mask));
  // The boxes the ray may reach, with where it enters their bounds.
  struct Candidate {
    float enter;
    uint32_t box;
  };
  Candidate candidates[kMaxScanBoxes];
  int count = 0;
  for (size_t i = 0; i < n; i += kLanes) {
    F4 enter = zero, exit = tMax;
    for (int a = 0; a < 3; ++a) {
      const F4 t1 = (Load(d + size_t(a) * n + i) - o[a]) * inv[a];
      const F4 t2 = (Load(d + size_t(3 + a) * n + i) - o[a]) * inv[a];
      const I4 order = t1 < t2;
      const F4 near = Select(order, t1, t2), far = Select(order, t2, t1);
      enter = Select(near > enter, near, enter);
      exit = Select(far < exit, far, exit);
    }
    I4 layer;
    std::memcpy(&layer, layers + i, sizeof layer);
    const I4 maybe = ((layer & wantBits) != 0) & ~(enter > exit);
    const I4 bits = maybe & I4{1, 2, 4, 8};
    for (int m = bits[0] | bits[1] | bits[2] | bits[3]; m != 0; m &= m - 1) {
      const int l = __builtin_ctz(static_cast<unsigned>(m));
      // Insertion by the entry into the bounds: there are few.
      const Candidate c{enter[l], static_cast<uint32_t>(i) + uint32_t(l)};
      int k = count++;
      for (; k > 0 && candidates[k - 1].enter > c.enter; --k) candidates[k] = candidates[k - 1];
      candidates[k] = c;
    }
  }
  // Nearest bounds first: a box is entered no sooner than its padded bounds, so once the next
  // bounds lie beyond the nearest hit, no box left can beat it. Equal hits go to the earlier box,
  // as they do when every box is tried in order.
  float best = maxT;
  uint32_t bestBox = 0;
  bool found = false;
  const Vec3 invDir{1.0f / dir.x, 1.0f / dir.y, 1.0f / dir.z};
  for (int k = 0; k < count; ++k) {
    const Candidate& cand = candidates[k];
    if (found && cand.enter > best) break;
    const Box& b = boxes_[cand.box];
    float t;
    Vec3 normal;
    if (!RayHitsBox(b.shape, origin, dir, invDir, best, &t, &normal)) continue;
    if (found && (t > best || (t == best && cand.box > bestBox))) continue;
    best = t;
    bestBox = cand.box;
    found = true;
    hit->t = t;
    hit->normal = normal;
    hit->owner = b.owner;
  }
  return found;
}

bool StaticBoxGrid::RaycastWalk(Vec3 origin, Vec3 dir, float maxT, LayerMask mask, bool triggers,
                                RayHit* hit) const {
  float best = maxT;
  bool found = false;
  // Every aligned box shares the ray's reciprocal direction (an axis the ray runs parallel to
  // gets an infinity the box test never reads). The divisions of a ray go four lanes at a time
  // (each lane is the same correctly rounded quotient as a scalar division): here the reciprocal
  // and the walk's cell width in t along x; below where the walk crosses its first x and z cell
  // edges and the cell width along z.
  const F4 q1 = F4{1.0f, 1.0f, 1.0f, cellSize_} / F4{dir.x, dir.y, dir.z, std::fabs(dir.x)};
  const Vec3 invDir{q1[0], q1[1], q1[2]};
  auto test = [&](const Box& b) {
    if (!Wanted(b, mask, triggers)) return;
    float t;
    Vec3 normal;
    if (!RayHitsBox(b.shape, origin, dir, invDir, best, &t, &normal)) return;
    // Equal distances keep the first found, so that the answer does not depend on cell order
    // more than on the boxes' order.
    if (found && t >= best) return;
    best = t;
    found = true;
    hit->t = t;
    hit->normal = normal;
    hit->owner = b.owner;
  };
  for (uint32_t i : wide_) test(boxes_[i]);
  if (nx_ == 0) return found;

  // The part of the ray over the grid's x/z rectangle. From inside it (most rays) the walk
  // starts at the origin and ends at maxT or where it steps off the grid, so it needs no clip.
  const float gx0 = originX_, gz0 = originZ_;
  const float gx1 = endX_, gz1 = endZ_;
  float enter = 0.0f, exit = best;
  auto clip = [&](float o, float d, float lo, float hi) {
    if (std::fabs(d) < 1e-12f) return o >= lo && o <= hi;
    float t1 = (lo - o) / d, t2 = (hi - o) / d;
    if (t1 > t2) std::swap(t1, t2);
    enter = std::max(enter, t1);
    exit = std::min(exit, t2);
    return enter <= exit;
  };
  const bool inside = origin.x >= gx0 && origin.x <= gx1 && origin.z >= gz0 && origin.z <= gz1;
  if (!inside && (!clip(origin.x, dir.x, gx0, gx1) || !clip(origin.z, dir.z, gz0, gz1)))
    return found;

  // Cell walk in x/z (the ray's y does not matter to the cells).
  const Vec3 start = inside ? origin : origin + dir * enter;
  int cx = CellX(start.x), cz = CellZ(start.z);
  const int stepX = dir.x > 0 ? 1 : (dir.x < 0 ? -1 : 0);
  const int stepZ = dir.z > 0 ? 1 : (dir.z < 0 ? -1 : 0);
  // The first cell edge the ray crosses along an axis; a lane of an axis the ray runs parallel
  // to divides by zero and is replaced by infinity.
  auto edge = [&](int c, int step, float gridOrigin) {
    return gridOrigin + cellSize_ * float(step > 0 ? c + 1 : c);
  };
  const F4 q2 = F4{edge(cx, stepX, originX_) - origin.x, edge(cz, stepZ, originZ_) - origin.z,
                   cellSize_, 1.0f} /
                F4{dir.x, dir.z, std::fabs(dir.z), 1.0f};
  float nextX = stepX ? q2[0] : INFINITY;
  float nextZ = stepZ ? q2[1] : INFINITY;
  const float deltaX = stepX ? q1[3] : INFINITY;
  const float deltaZ = stepZ ? q2[2] : INFINITY;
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
