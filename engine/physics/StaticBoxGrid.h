// The level's static boxes (walls, doors, floors that never move) in flat arrays with a uniform
// grid over x/z, so that rays and the character mover's sweeps look only at the boxes near them.
// Built by PhysicsWorld whenever the set of static boxes changes; read by its queries.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/physics/Intersect.h"
#include "engine/scene/Layers.h"

namespace cubby::physics_detail {

class StaticBoxGrid {
 public:
  struct Box {
    OrientedBox shape;
    Vec3 lo{}, hi{};     // world bounds
    uint32_t owner = 0;  // the collider's slot index
    LayerMask layerBit = 0;
    bool trigger = false;
    int8_t verticalAxis = -1;  // the box axis pointing up or down, -1 when tilted
    // Cells covered (inclusive); x1 < x0 for a wide box, which is in no cell.
    int16_t x0 = 0, z0 = 0, x1 = -1, z1 = -1;
  };

  // Replaces the contents. The boxes' shapes and bounds must be filled in; cells are assigned
  // here. The cell size follows the boxes' spread so that a cell holds a few of them; boxes that
  // would cover most cells (floors) are kept aside and tried by every query. With at most
  // slabScanMaxBoxes boxes (0: never; at most 128), rays instead run a slab test over every
  // box's bounds, four lanes at a time over the bounds laid out field by field, and the exact
  // test on the boxes it lets through: on a small level the walk's cell stepping costs more than
  // the box tests it saves.
  void Build(std::vector<Box> boxes, size_t slabScanMaxBoxes = 0);
  void Clear() { Build({}); }
  // Whether rays scan every box rather than walk the cells.
  bool scansAllBoxes() const { return scan_; }
  size_t size() const { return boxes_.size(); }
  const Box& box(size_t i) const { return boxes_[i]; }

  struct RayHit {
    float t = 0.0f;
    Vec3 normal{};  // outward normal of the face hit
    uint32_t owner = 0;
  };
  // The first box on a layer in mask (triggers only when asked) hit by origin + t * dir for t in
  // [0, maxT], skipping boxes that contain the origin. dir must be unit length; maxT may be
  // infinite. Walks the cells the ray crosses in order and stops once a hit lies in the cells
  // already walked.
  bool Raycast(Vec3 origin, Vec3 dir, float maxT, LayerMask mask, bool triggers, RayHit* hit) const;

  // Calls f(box) once for every box on a layer in mask (triggers only when asked) whose bounds
  // overlap [lo, hi].
  template <typename F>
  void ForEachOverlapping(Vec3 lo, Vec3 hi, LayerMask mask, bool triggers, F&& f) const;
  // Appends to out the indices (ascending) of the boxes ForEachOverlapping reports, for a caller
  // that then asks small queries inside [lo, hi] (ForEachOverlappingAmong).
  void CollectOverlapping(Vec3 lo, Vec3 hi, LayerMask mask, bool triggers,
                          std::vector<uint32_t>& out) const;
  // Calls f(box) for the boxes among candidates (at most kMaxAmong box indices, ascending, all
  // on the query's layers, such as CollectOverlapping gives for a region that holds [lo, hi])
  // whose bounds overlap [lo, hi], in the order ForEachOverlapping(lo, hi, ...) reports them, so
  // that a query keeping the first of equal hits answers the same either way.
  static constexpr size_t kMaxAmong = 64;
  template <typename F>
  void ForEachOverlappingAmong(const uint32_t* candidates, size_t n, Vec3 lo, Vec3 hi, F&& f) const;
  // Whether ForEachOverlappingAmong(candidates, n, lo, hi, ...) would report any box.
  bool AnyOverlappingAmong(const uint32_t* candidates, size_t n, Vec3 lo, Vec3 hi) const {
    for (size_t k = 0; k < n && k < kMaxAmong; ++k)
      if (BoundsOverlap(boxes_[candidates[k]], lo, hi)) return true;
    return false;
  }

 private:
  bool Wanted(const Box& b, LayerMask mask, bool triggers) const {
    return (b.layerBit & mask) != 0 && (triggers || !b.trigger);
  }
  // All six comparisons, joined without branches: which of them fails is hard to foretell.
  static bool BoundsOverlap(const Box& b, Vec3 lo, Vec3 hi) {
    return (b.lo.x <= hi.x) & (b.hi.x >= lo.x) & (b.lo.y <= hi.y) & (b.hi.y >= lo.y) &
           (b.lo.z <= hi.z) & (b.hi.z >= lo.z);
  }
  int CellX(float x) const { return CellOf((x - originX_) * invCell_, nx_); }
  int CellZ(float z) const { return CellOf((z - originZ_) * invCell_, nz_); }
  // The cell of a coordinate in cell units, clamped to [0, n - 1]: truncation is the floor for
  // the positive values that are left once the low side (and NaN) went to cell 0, and the high
  // side is cut before the conversion, so it never overflows.
  static int CellOf(float f, int n) {
    if (!(f > 0.0f)) return 0;
    if (f >= static_cast<float>(n)) return n - 1;
    return static_cast<int>(f);
  }

  bool RaycastScan(Vec3 origin, Vec3 dir, float maxT, LayerMask mask, bool triggers,
                   RayHit* hit) const;
  bool RaycastWalk(Vec3 origin, Vec3 dir, float maxT, LayerMask mask, bool triggers,
                   RayHit* hit) const;

  std::vector<Box> boxes_;
  // For the scan: the boxes' padded bounds field by field (lo x, y, z, then hi x, y, z; rows of
  // scanStride_ floats, the padding lanes empty and without a layer, so never wanted) and their
  // layers, with the layer bit cleared for triggers in scanSolidLayers_.
  static constexpr int kScanFields = 6;
  bool scan_ = false;
  size_t scanStride_ = 0;
  std::vector<float> scanData_;
  std::vector<uint32_t> scanLayers_, scanSolidLayers_;
  std::vector<uint32_t> wide_;       // boxes tried by every query
  std::vector<uint32_t> cellStart_;  // cellItems_ range of cell i: [cellStart_[i], [i + 1])
  std::vector<uint32_t> cellItems_;
  float originX_ = 0, originZ_ = 0, cellSize_ = 1, invCell_ = 1;
  float endX_ = 0, endZ_ = 0;  // the far edges of the cells: origin + cellSize * count
  int nx_ = 0, nz_ = 0;
};

template <typename F>
void StaticBoxGrid::ForEachOverlapping(Vec3 lo, Vec3 hi, LayerMask mask, bool triggers,
                                       F&& f) const {
  for (uint32_t i : wide_) {
    const Box& b = boxes_[i];
    if (Wanted(b, mask, triggers) && BoundsOverlap(b, lo, hi)) f(b);
  }
  if (nx_ == 0) return;
  const int qx0 = CellX(lo.x), qx1 = CellX(hi.x), qz0 = CellZ(lo.z), qz1 = CellZ(hi.z);
  if (qx0 == qx1 && qz0 == qz1) {
    // One cell (most small queries): every box in it is reported from it.
    const size_t cell = size_t(qz0 * nx_ + qx0);
    for (uint32_t k = cellStart_[cell]; k < cellStart_[cell + 1]; ++k) {
      const Box& b = boxes_[cellItems_[k]];
      if (Wanted(b, mask, triggers) && BoundsOverlap(b, lo, hi)) f(b);
    }
    return;
  }
  for (int z = qz0; z <= qz1; ++z) {
    for (int x = qx0; x <= qx1; ++x) {
      const int cell = z * nx_ + x;
      for (uint32_t k = cellStart_[size_t(cell)]; k < cellStart_[size_t(cell) + 1]; ++k) {
        const Box& b = boxes_[cellItems_[k]];
        // A box spanning several of these cells is reported only from the first cell that both
        // it and the query cover, so that no box is reported twice.
        if (x != std::max<int>(b.x0, qx0) || z != std::max<int>(b.z0, qz0)) continue;
        if (Wanted(b, mask, triggers) && BoundsOverlap(b, lo, hi)) f(b);
      }
    }
  }
}

template <typename F>
void StaticBoxGrid::ForEachOverlappingAmong(const uint32_t* candidates, size_t n, Vec3 lo, Vec3 hi,
                                            F&& f) const {
  // ForEachOverlapping's order: the wide boxes first, in box order; then the others by the cell
  // each is reported from (the first cell that both it and the query cover; rows of z, then x),
  // in box order within a cell.
  struct Item {
    int z, x;
    uint32_t box;
  };
  Item items[kMaxAmong];
  int count = 0;
  const int qx0 = nx_ ? CellX(lo.x) : 0, qz0 = nx_ ? CellZ(lo.z) : 0;
  for (size_t k = 0; k < n && k < kMaxAmong; ++k) {
    const Box& b = boxes_[candidates[k]];
    if (!BoundsOverlap(b, lo, hi)) continue;
    if (b.x1 < b.x0) {
      f(b);
      continue;
    }
    const Item item{std::max<int>(b.z0, qz0), std::max<int>(b.x0, qx0), candidates[k]};
    int j = count++;
    for (; j > 0 &&
           (items[j - 1].z > item.z || (items[j - 1].z == item.z && items[j - 1].x > item.x));
         --j)
      items[j] = items[j - 1];
    items[j] = item;
  }
  for (int j = 0; j < count; ++j) f(boxes_[items[j].box]);
}

}  // namespace cubby::physics_detail
