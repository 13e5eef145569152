// The static grid against brute force over the same boxes: every overlap query reports exactly
// the boxes whose bounds overlap, once each, and every ray finds the same first box.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/physics/StaticBoxGrid.h"

namespace cubby::physics_detail {
namespace {

// Builds the record the grid stores for one box: the oriented shape plus the axis-aligned bounds
// around it. Both tests feed the same records to the grid and to the brute-force loop, so the two
// sides cannot differ over a box's bounds.
StaticBoxGrid::Box MakeBox(uint32_t owner, Vec3 center, Quat rotation, Vec3 half, int layer,
                           bool trigger) {
  StaticBoxGrid::Box b;
  b.shape = MakeOrientedBox(center, rotation, half);
  Vec3 reach{};
  // Each local axis adds its absolute components times its half extent. Half extents {2, 1, 0.15}
  // turned 45 degrees about y reach (2 + 0.15) * 0.7071 = 1.52 along x and z, and still 1 along y.
  for (int i = 0; i < 3; ++i) {
    Vec3 a = b.shape.axis[i];
    reach += Vec3{std::fabs(a.x), std::fabs(a.y), std::fabs(a.z)} * b.shape.extent[i];
  }
  b.lo = center - reach;
  b.hi = center + reach;
  b.owner = owner;
  b.layerBit = Layers::MaskOf(layer);
  b.trigger = trigger;
  b.verticalAxis = static_cast<int8_t>(VerticalAxisOf(b.shape));
  return b;
}

// A level-like set: a floor, long and short walls (some turned, a few tilted), some triggers.
std::vector<StaticBoxGrid::Box> RandomLevel(Random& rng, int count) {
  // Owner ids equal positions in this vector, the floor being 0. The overlap test relies on it
  // when it compares returned indices with owners.
  std::vector<StaticBoxGrid::Box> boxes;
  boxes.push_back(MakeBox(0, {0, -0.5f, 0}, {}, {20, 0.5f, 20}, Layer::Floor, false));
  for (int i = 1; i < count; ++i) {
    float len = rng.Value() < 0.3f ? rng.Range(5.0f, 30.0f) : rng.Range(0.2f, 4.0f);
    // The tilt is tested first, so box 21 is tilted although it also divides by 3.
    Quat rot = i % 7 == 0   ? Quat::Euler(rng.Range(0.0f, 90.0f), rng.Range(0.0f, 360.0f), 0)
               : i % 3 == 0 ? Quat::Euler(0, rng.Range(0.0f, 360.0f), 0)
                            : Quat::Identity();
    int layer = i % 4 == 0 ? Layer::Door : Layer::Wall;
    boxes.push_back(MakeBox(
        uint32_t(i), {rng.Range(-18.0f, 18.0f), rng.Range(0.0f, 2.0f), rng.Range(-18.0f, 18.0f)},
        rot, {len / 2, 1, 0.15f}, layer, i % 11 == 0));
  }
  return boxes;
}

TEST(StaticBoxGridTest, OverlapQueriesReportEachOverlappingBoxOnce) {
  Random rng(97);
  for (int count : {1, 6, 40, 300}) {
    SCOPED_TRACE(count);
    std::vector<StaticBoxGrid::Box> boxes = RandomLevel(rng, count);
    StaticBoxGrid grid;
    grid.Build(boxes);
    ASSERT_EQ(grid.size(), boxes.size());
    for (int q = 0; q < 300; ++q) {
      Vec3 c{rng.Range(-25.0f, 25.0f), rng.Range(-1.0f, 3.0f), rng.Range(-25.0f, 25.0f)};
      Vec3 half{rng.Range(0.0f, 6.0f), rng.Range(0.0f, 2.0f), rng.Range(0.0f, 6.0f)};
      // The mask repeats every three queries and the trigger flag every two, so six queries in a
      // row cover each pairing.
      LayerMask mask = q % 3 == 0 ? kAllLayers : Layers::MaskOf(Layer::Wall);
      bool triggers = q % 2 == 0;
      std::vector<uint32_t> got, want;
      grid.ForEachOverlapping(c - half, c + half, mask, triggers,
                              [&](const StaticBoxGrid::Box& b) { got.push_back(b.owner); });
      for (const auto& b : boxes) {
        // The comparisons are inclusive, so touching bounds count. Only bounds are compared: a
        // turned box is wanted even where its slanted shape misses the region.
        bool overlap = b.lo.x <= c.x + half.x && b.hi.x >= c.x - half.x && b.lo.y <= c.y + half.y &&
                       b.hi.y >= c.y - half.y && b.lo.z <= c.z + half.z && b.hi.z >= c.z - half.z;
        if (overlap && (b.layerBit & mask) && (triggers || !b.trigger)) want.push_back(b.owner);
      }
      // Gathered once over a larger region, then picked again for the query: the same boxes
      // in the very order the query reports them.
      std::vector<uint32_t> gathered, picked;
      // Growth is not negative, so the gathered region contains the query's region and no wanted
      // box can be left out.
      const Vec3 grow{rng.Range(0.0f, 3.0f), rng.Range(0.0f, 1.0f), rng.Range(0.0f, 3.0f)};
      grid.CollectOverlapping(c - half - grow, c + half + grow, mask, triggers, gathered);
      EXPECT_TRUE(std::is_sorted(gathered.begin(), gathered.end()));
      if (gathered.size() <= StaticBoxGrid::kMaxAmong) {
        // No mask or trigger flag is passed here, because the gathering has already filtered by
        // both.
        grid.ForEachOverlappingAmong(
            gathered.data(), gathered.size(), c - half, c + half,
            [&](const StaticBoxGrid::Box& b) { picked.push_back(b.owner); });
        EXPECT_EQ(picked, got);
      }
      // Sorting must wait until the visiting order has been compared above. It keeps duplicates,
      // so a box reported twice still fails against the list of wanted owners, which is ascending
      // already.
      std::sort(got.begin(), got.end());
      EXPECT_EQ(got, want);
      std::vector<uint32_t> collected;
      grid.CollectOverlapping(c - half, c + half, mask, triggers, collected);
      EXPECT_EQ(collected, want) << "box indices are the owners here";
    }
  }
}

TEST(StaticBoxGridTest, RaysFindTheSameFirstBoxAsBruteForce) {
  // Each level both ways: walking the cells, and scanning every box.
  struct Case {
    int count;
    size_t scanMax;
  };
  // A limit of 0 makes the grid walk its cells. The other limits are at least the box count (40
  // against 48, 100 against 1000), so those levels are scanned whole.
  const Case cases[] = {{1, 0}, {6, 0}, {40, 0}, {300, 0}, {1, 48}, {6, 48}, {40, 48}, {100, 1000}};
  Random rng(5);
  int hits = 0;
  for (const Case& k : cases) {
    const int count = k.count;
    SCOPED_TRACE(testing::Message() << count << " boxes, scan up to " << k.scanMax);
    std::vector<StaticBoxGrid::Box> boxes = RandomLevel(rng, count);
    StaticBoxGrid grid;
    grid.Build(boxes, k.scanMax);
    EXPECT_EQ(grid.scansAllBoxes(), k.scanMax > 0);
    for (int q = 0; q < 400; ++q) {
      Vec3 o{rng.Range(-25.0f, 25.0f), rng.Range(-0.5f, 3.0f), rng.Range(-25.0f, 25.0f)};
      Vec3 d = q % 10 == 0 ? Vec3{0, -1, 0}  // straight down: one column of cells
                           : (q % 2 ? DirectionOfHeading(rng.Range(0.0f, 360.0f))
                                    : rng.InsideUnitSphere().Normalized());
      if (d == Vec3{}) continue;
      float maxT = q % 4 == 0 ? INFINITY : rng.Range(0.5f, 30.0f);
      LayerMask mask = q % 3 == 0 ? kAllLayers : Layers::MaskOf(Layer::Wall);
      bool triggers = q % 2 == 0;
      StaticBoxGrid::RayHit got;
      bool gotHit = grid.Raycast(o, d, maxT, mask, triggers, &got);
      float best = maxT;
      int want = -1;
      Vec3 wantNormal{};
      for (const auto& b : boxes) {
        if (!(b.layerBit & mask) || (!triggers && b.trigger)) continue;
        ContactResult c;
        // The first hit is taken even at exactly maxT; later ones must be strictly nearer, so
        // equal distances keep the lowest owner.
        if (MovingPointBox(b.shape, o, d, best, &c) == Contact::Hit && (want < 0 || c.t < best)) {
          best = c.t;
          want = int(b.owner);
          wantNormal = c.normal;
        }
      }
      ASSERT_EQ(gotHit, want >= 0) << "ray " << q;
      if (!gotHit) continue;
      ++hits;
      EXPECT_NEAR(got.t, best, 1e-5f);
      // Distances within 1e-6 count as a tie and either owner passes. A gap from there up to 1e-5
      // is accepted only as rounding on the same box.
      if (std::fabs(got.t - best) > 1e-6f) {
        EXPECT_EQ(got.owner, uint32_t(want)) << "ray " << q;
      }
      // Tied boxes may face different ways, so normals are compared only when the owners agree.
      if (got.owner == uint32_t(want)) {
        EXPECT_LT(Vec3::Distance(got.normal, wantNormal), 1e-5f) << "ray " << q;
      }
    }
  }
  EXPECT_GT(hits, 500) << "enough rays hit to mean something";
}

TEST(StaticBoxGridTest, EmptyGridFindsNothing) {
  StaticBoxGrid grid;
  grid.Clear();
  StaticBoxGrid::RayHit hit;
  EXPECT_FALSE(grid.Raycast({0, 0, 0}, {1, 0, 0}, INFINITY, kAllLayers, true, &hit));
  int n = 0;
  // Neither the endless ray above nor this huge region may report anything from a grid that was
  // never built.
  grid.ForEachOverlapping({-1e6f, -1e6f, -1e6f}, {1e6f, 1e6f, 1e6f}, kAllLayers, true,
                          [&](const StaticBoxGrid::Box&) { ++n; });
  EXPECT_EQ(n, 0);
}

}  // namespace
}  // namespace cubby::physics_detail
