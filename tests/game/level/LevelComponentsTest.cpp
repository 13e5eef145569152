// The level components: start points on the circle and hide-point draws.
#include <gtest/gtest.h>

#include <set>

#include "engine/log/Log.h"
#include "engine/scene/World.h"
#include "game/level/CharacterPoints.h"
#include "game/level/HidePositionManager.h"

namespace cubby::game {
namespace {

// Checks two level components on objects built by hand, without a level file or builder. For the
// start points it compares GetPosition with offsets worked out from the marker's own position. For
// the hide points it fills a manager from child objects and then draws from it, with and without
// an excluded index. MakeHidePoints puts child i at x = i, so a returned position shows which
// index it belongs to.
TEST(CharacterPointsTest, PositionsAroundTheMarker) {
  World world;
  GameObject* go = world.CreateGameObject("CharacterPoints");
  go->transform()->SetPosition({2, 0.5f, -3});
  auto* points = go->AddComponent<CharacterPoints>();
  const float r = points->radius;
  ASSERT_FLOAT_EQ(r, 1.6f);
  // Each index is a step of 60 degrees: 3 gives 180, 6 gives 360 and lands on 0 again, and -2
  // gives -120. -1 is not an angle but the centre.
  struct Case {
    int idx;
    Vec3 offset;
  } cases[] = {
      {-1, {0, 0, 0}},
      {0, {r, 0, 0}},
      {1, {r * 0.5f, 0, r * 0.8660254f}},  // 60 degrees towards +z
      {3, {-r, 0, 0}},
      {6, {r, 0, 0}},  // wraps
      {-2, {-r * 0.5f, 0, -r * 0.8660254f}},
  };
  for (const Case& c : cases) {
    Vec3 p = points->GetPosition(c.idx) - Vec3{2, 0.5f, -3};
    EXPECT_NEAR(p.x, c.offset.x, 1e-5f) << "idx " << c.idx;
    EXPECT_FLOAT_EQ(p.y, 0.0f) << "idx " << c.idx;
    EXPECT_NEAR(p.z, c.offset.z, 1e-5f) << "idx " << c.idx;
  }
}

// A manager with n children at (i, 0, 0), under a parent so the local positions are what count.
HidePositionManager* MakeHidePoints(World& world, int n) {
  GameObject* go = world.CreateGameObject("HidePositions");
  for (int i = 0; i < n; ++i)
    world.CreateGameObject("HidePoint", go->transform())
        ->transform()
        ->SetLocalPosition({static_cast<float>(i), 0, 0});
  // Added after the children, because the manager's positions are expected to be filled as soon as
  // this returns.
  return go->AddComponent<HidePositionManager>();
}

TEST(HidePositionManagerTest, ReadsChildrenAndBecomesCurrent) {
  World world;
  HidePositionManager* first = MakeHidePoints(world, 3);
  EXPECT_EQ(HidePositionManager::current.Get(), first);
  HidePositionManager* second = MakeHidePoints(world, 4);
  EXPECT_EQ(HidePositionManager::current.Get(), second);
  ASSERT_EQ(second->positions.size(), 4u);
  EXPECT_EQ(second->positions[3], (Vec3{3, 0, 0}));
}

TEST(HidePositionManagerTest, TenPointsNeverDrawTheLastOrTheExcluded) {
  World world;
  HidePositionManager* m = MakeHidePoints(world, 10);
  // A fixed seed makes the draws the same on every run.
  Random::Global().Seed(1234);
  // -1 excludes nothing, 0 and 8 are the ends of the range that can be drawn, 4 is inside it, and
  // 9 is the last point, which is not drawn anyway.
  for (int exclude : {-1, 0, 4, 8, 9}) {
    std::set<int> seen;
    for (int draw = 0; draw < 2000; ++draw) {
      // Starts outside the valid range, so an index that was never written fails the checks below.
      int index = -7;
      Vec3 p = m->GetRandomPoint(index, exclude);
      ASSERT_GE(index, 0);
      ASSERT_LE(index, 8) << "the last hide point is never drawn";
      ASSERT_NE(index, exclude);
      ASSERT_EQ(p, m->positions[static_cast<size_t>(index)]);
      seen.insert(index);
    }
    // Ten points leave the nine indexes 0 to 8. Excluding one of them leaves eight, while
    // excluding -1 or 9 takes nothing away.
    size_t expected = (exclude >= 0 && exclude <= 8) ? 8u : 9u;
    EXPECT_EQ(seen.size(), expected) << "every other index of 0..8 comes, exclude " << exclude;
  }
}

TEST(HidePositionManagerTest, FewerThanThreePointsAnswerWithoutLooping) {
  // With one point the exclusion gives way and index 0 is returned regardless. With two, the
  // answer is the first point that is not excluded, so here the last point can be returned.
  struct Case {
    int n, exclude, index;
  } cases[] = {{0, -1, 0}, {1, 0, 0}, {1, -1, 0}, {2, 0, 1}, {2, 1, 0}, {2, -1, 0}};
  for (const Case& c : cases) {
    World world;
    HidePositionManager* m = MakeHidePoints(world, c.n);
    int warnings = Log::Count(LogLevel::Warning);
    int index = -7;
    Vec3 p = m->GetRandomPoint(index, c.exclude);
    EXPECT_EQ(index, c.index) << c.n << " points, exclude " << c.exclude;
    // With no points at all the answer is the origin, together with index 0.
    EXPECT_EQ(p, (Vec3{static_cast<float>(c.n ? c.index : 0), 0, 0}));
    EXPECT_EQ(Log::Count(LogLevel::Warning), warnings + 1);
  }
}

}  // namespace
}  // namespace cubby::game
