// The bake: doorways stay open at the default cell size, doors open or close them, walls are
// walked around, and bad input fails with a reason.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/navigation/NavMeshBuilder.h"
#include "engine/navigation/NavMeshWorld.h"
#include "tests/engine/navigation/NavTestMaps.h"

namespace cubby {
namespace {

using testing::Door;
using testing::TwoRooms;

// Whether the path crosses the wall line through the doorway.
bool CrossesDoorway(const NavPath& path, float halfWidth) {
  for (size_t i = 1; i < path.corners.size(); ++i) {
    Vec3 a = path.corners[i - 1], b = path.corners[i];
    if ((a.x < 0) == (b.x < 0)) continue;
    float t = a.x / (a.x - b.x);
    float z = a.z + (b.z - a.z) * t;
    if (std::fabs(z) < halfWidth) return true;
  }
  return false;
}

TEST(NavMeshBuilder, DoorwayOfEightyCentimetresStaysOpenInEveryRegionMode) {
  for (NavRegionMode mode :
       {NavRegionMode::Monotone, NavRegionMode::Layers, NavRegionMode::Watershed}) {
    NavBuildSettings s;
    s.regionMode = mode;
    auto data = testing::Bake(TwoRooms(0.8f), s);
    ASSERT_TRUE(data);
    NavMeshWorld nav;
    ASSERT_TRUE(nav.AddData(*data).valid());
    NavPath path;
    ASSERT_TRUE(nav.CalculatePath({-4, 0, 2}, {4, 0, 2}, path)) << int(mode);
    EXPECT_EQ(path.status, NavPathStatus::Complete) << int(mode);
    EXPECT_TRUE(CrossesDoorway(path, 0.4f)) << int(mode);
    // The path bends at the doorway rather than cutting through the wall.
    EXPECT_GT(path.Length(), 8.5f) << int(mode);
  }
}

TEST(NavMeshBuilder, DoorsAndDoorwaysDecideWhetherTheRoomsConnect) {
  struct Case {
    const char* name;
    float doorway;
    Door door;
    NavPathStatus expected;
  } cases[] = {
      {"no door", 0.8f, Door::None, NavPathStatus::Complete},
      {"passable door", 0.8f, Door::Open, NavPathStatus::Complete},
      {"closed door", 0.8f, Door::Closed, NavPathStatus::Partial},
      // Narrower than the agent's diameter once walls are grown: closed.
      {"slit", 0.15f, Door::None, NavPathStatus::Partial},
  };
  for (const Case& c : cases) {
    auto data = testing::Bake(TwoRooms(c.doorway, c.door));
    ASSERT_TRUE(data) << c.name;
    NavMeshWorld nav;
    nav.AddData(*data);
    NavPath path;
    ASSERT_TRUE(nav.CalculatePath({-4, 0, 0}, {4, 0, 0}, path)) << c.name;
    EXPECT_EQ(path.status, c.expected) << c.name;
    if (c.expected == NavPathStatus::Partial) {
      // A partial path ends on the near side of the wall.
      EXPECT_LT(path.corners.back().x, 0.0f) << c.name;
    }
  }
}

TEST(NavMeshBuilder, WallsAreKeptClearByTheAgentRadius) {
  NavMeshWorld nav;
  nav.AddData(testing::TwoRoomsData());
  struct Case {
    Vec3 point;
    bool onMesh;
  } cases[] = {
      {{-2, 0, 2}, true},       // middle of a room
      {{0, 0, 2}, false},       // inside the wall
      {{-0.13f, 0, 2}, false},  // closer to the wall than the radius
      {{-0.3f, 0, 2}, true},    // clear of it
      {{0, 0, 0}, true},        // the doorway
      {{-5.95f, 0, 0}, false},  // at the floor's edge
  };
  for (const Case& c : cases) {
    NavHit hit;
    bool on = nav.SamplePosition(c.point, 0.02f, &hit);
    EXPECT_EQ(on, c.onMesh) << c.point.x << "," << c.point.z;
    if (on) {
      EXPECT_NEAR(hit.position.y, 0.0f, 0.06f);
    }
  }
}

TEST(NavMeshBuilder, RotatedObstacleBlocksAlongItsOwnAxes) {
  NavBuildInput in;
  in.AddFloor({{0, -0.1f, 0}, {10, 0.2f, 10}});
  // A 6 m wall turned 45 degrees: it runs from (-2.1, -2.1) to (2.1, 2.1).
  in.AddObstacle({{0, 1, 0}, {0.3f, 2, 6}, 45.0f});
  auto data = testing::Bake(in);
  ASSERT_TRUE(data);
  NavMeshWorld nav;
  nav.AddData(*data);
  EXPECT_FALSE(nav.SamplePosition({1, 0, 1}, 0.02f, nullptr));
  EXPECT_TRUE(nav.SamplePosition({1, 0, -1}, 0.02f, nullptr));
  NavHit hit;
  EXPECT_TRUE(nav.Raycast({1, 0, -1}, {-1, 0, 1}, &hit));
  EXPECT_LT(hit.distance, Vec3::Distance({1, 0, -1}, {0, 0, 0}));
}

TEST(NavMeshBuilder, TriangleSoupsWorkInEitherWinding) {
  for (bool flip : {false, true}) {
    NavBuildInput in;
    Vec3 a{-3, 0, -3}, b{-3, 0, 3}, c{3, 0, 3}, d{3, 0, -3};
    if (flip) std::swap(b, d);
    in.floorTriangles = {a, b, c, a, c, d};
    auto data = testing::Bake(in);
    ASSERT_TRUE(data) << flip;
    NavMeshWorld nav;
    nav.AddData(*data);
    EXPECT_TRUE(nav.SamplePosition({0, 0, 0}, 0.05f, nullptr)) << flip;
  }
}

TEST(NavMeshBuilder, BadInputFailsWithAReason) {
  NavBuildSettings zeroCell;
  zeroCell.cellSize = 0;
  NavBuildSettings nanRadius;
  nanRadius.agentRadius = std::nanf("");
  NavBuildInput huge;
  huge.AddFloor({{0, 0, 0}, {10000, 0.2f, 10000}});
  NavBuildInput oddSoup;
  oddSoup.floorTriangles = {{0, 0, 0}, {1, 0, 0}};
  NavBuildInput nanFloor;
  nanFloor.AddFloor({{std::nanf(""), 0, 0}, {1, 1, 1}});
  NavBuildInput allWall = TwoRooms();
  allWall.AddObstacle({{0, 1, 0}, {13, 2, 7}});
  struct Case {
    const char* name;
    NavBuildInput input;
    NavBuildSettings settings;
  } cases[] = {
      {"empty", {}, {}},
      {"zero cell size", TwoRooms(), zeroCell},
      {"NaN radius", TwoRooms(), nanRadius},
      {"too large", huge, {}},
      {"soup of two points", oddSoup, {}},
      {"NaN floor", nanFloor, {}},
      {"covered floor", allWall, {}},
  };
  for (const Case& c : cases) {
    NavBuildResult r = NavMeshBuilder::Build(c.input, c.settings);
    EXPECT_FALSE(r.ok()) << c.name;
    EXPECT_FALSE(r.error.empty()) << c.name;
  }
}

}  // namespace
}  // namespace cubby
