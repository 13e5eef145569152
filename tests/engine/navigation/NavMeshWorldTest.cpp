// Navigation data added and removed by handle, and the queries over what is in.
#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "engine/navigation/NavMeshWorld.h"
#include "tests/engine/navigation/NavTestMaps.h"

namespace cubby {
namespace {

// A 4 m x 4 m floor centred at (x, 0, 0).
std::shared_ptr<NavMeshData> Island(float x) {
  // Floors are given as a centre and a size, so a 0.2 m thick box centred at y = -0.1 has its
  // walkable top at y = 0.
  NavBuildInput in;
  in.AddFloor({{x, -0.1f, 0}, {4, 0.2f, 4}});
  return testing::Bake(in);
}

TEST(NavMeshWorld, DataIsWalkableExactlyWhileItIsIn) {
  NavMeshWorld nav;
  // A spot in the left room, 1.9 m from the wall's face, so a reach of 0.1 m finds it on the map's
  // own floor or not at all.
  const Vec3 p{-2, 0, 1};
  EXPECT_FALSE(nav.SamplePosition(p, 0.1f, nullptr));
  NavDataHandle h = nav.AddData(testing::TwoRoomsData());
  ASSERT_TRUE(h.valid());
  EXPECT_TRUE(nav.HasData(h));
  EXPECT_TRUE(nav.SamplePosition(p, 0.1f, nullptr));
  EXPECT_TRUE(nav.RemoveData(h));
  EXPECT_FALSE(nav.HasData(h));
  EXPECT_FALSE(nav.SamplePosition(p, 0.1f, nullptr));
  NavPath path;
  // With no data in, the path query must fail and also mark the path Invalid, rather than leave
  // the caller to read the status of an empty path.
  EXPECT_FALSE(nav.CalculatePath({-2, 0, 0}, {2, 0, 0}, path));
  EXPECT_EQ(path.status, NavPathStatus::Invalid);
  // Removing twice, or with a handle never given out, is refused.
  EXPECT_FALSE(nav.RemoveData(h));
  EXPECT_FALSE(nav.RemoveData(NavDataHandle{}));
}

// The second piece comes in after the first has gone, so a handle that told no more than a place
// in a list could match both. The old handle must differ from the new one and must not take the
// new piece out.
TEST(NavMeshWorld, AStaleHandleDoesNotRemoveTheDataThatReplacedIt) {
  NavMeshWorld nav;
  NavDataHandle first = nav.AddData(testing::TwoRoomsData());
  nav.RemoveData(first);
  NavDataHandle second = nav.AddData(testing::TwoRoomsData());
  ASSERT_TRUE(second.valid());
  EXPECT_NE(first, second);
  EXPECT_FALSE(nav.RemoveData(first));
  EXPECT_TRUE(nav.HasData(second));
  EXPECT_EQ(nav.dataCount(), 1);
}

TEST(NavMeshWorld, SeveralPiecesAreIndependent) {
  // The floors span x = -12 to -8 and 8 to 12. With 16 m between them, a sample at one centre
  // cannot be answered by the other piece. Both pointers are declared before the world, so the
  // baked data outlives it.
  auto left = Island(-10), right = Island(10);
  NavMeshWorld nav;
  NavDataHandle hl = nav.AddData(*left), hr = nav.AddData(*right);
  EXPECT_EQ(nav.dataCount(), 2);
  EXPECT_TRUE(nav.SamplePosition({-10, 0, 0}, 0.1f, nullptr));
  EXPECT_TRUE(nav.SamplePosition({10, 0, 0}, 0.1f, nullptr));
  nav.RemoveData(hl);
  EXPECT_FALSE(nav.SamplePosition({-10, 0, 0}, 0.1f, nullptr));
  EXPECT_TRUE(nav.SamplePosition({10, 0, 0}, 0.1f, nullptr));
  EXPECT_TRUE(nav.HasData(hr));
}

TEST(NavMeshWorld, BadDataIsRefusedWithAWarning) {
  NavMeshWorld::Config small;
  // Room for one piece, so the second good one below is over the limit.
  small.maxData = 1;
  NavMeshWorld nav(small);
  // Other tests in the same program may have logged warnings already, so the checks compare
  // against this starting count.
  int warnings = Log::Count(LogLevel::Warning);
  // Empty data gets an invalid handle and uses up no room: the next add still succeeds although
  // maxData is 1.
  EXPECT_FALSE(nav.AddData(NavMeshData{}).valid());
  EXPECT_EQ(Log::Count(LogLevel::Warning), warnings + 1);
  EXPECT_TRUE(nav.AddData(testing::TwoRoomsData()).valid());
  EXPECT_FALSE(nav.AddData(testing::TwoRoomsData()).valid()) << "beyond maxData";
  // One warning for each of the two refusals, and none for the add that succeeded between them.
  EXPECT_EQ(Log::Count(LogLevel::Warning), warnings + 2);
}

TEST(NavMeshWorld, SamplePositionFindsTheNearestPointWithinTheDistance) {
  NavMeshWorld nav;
  nav.AddData(testing::TwoRoomsData());
  // The expected x values come from the map. The floor ends at x = -6 but can be walked to about
  // -5.9, an agent's margin inside. The wall fills x = -0.1 to 0.1, so from 0.05 the nearer way
  // out is the right side, at about 0.2.
  struct Case {
    Vec3 query;
    float maxDistance;
    bool found;
    Vec3 expected;
  } cases[] = {
      {{-2, 0.5f, 1}, 1.0f, true, {-2, 0, 1}},     // above the floor: dropped onto it
      {{-2, 0.5f, 1}, 0.3f, false, {}},            // too far for the distance given
      {{-6.5f, 0, 1}, 1.0f, true, {-5.9f, 0, 1}},  // beside the floor: pulled to its edge
      {{0.05f, 0, 2}, 1.0f, true, {0.2f, 0, 2}},   // inside the wall: out to the near side
      {{40, 0, 0}, 5.0f, false, {}},
  };
  for (const Case& c : cases) {
    NavHit hit;
    ASSERT_EQ(nav.SamplePosition(c.query, c.maxDistance, &hit), c.found) << c.query.x;
    // After a miss there is no position to compare.
    if (!c.found) continue;
    EXPECT_NEAR(hit.position.x, c.expected.x, 0.1f) << c.query.x;
    EXPECT_NEAR(hit.position.y, c.expected.y, 0.06f) << c.query.x;
    EXPECT_NEAR(hit.position.z, c.expected.z, 0.1f) << c.query.x;
    // The reported distance is the full 3D one from the query to the point found. For the first
    // case, 0.5 m above the floor, it is about 0.5.
    EXPECT_NEAR(hit.distance, Vec3::Distance(c.query, hit.position), 1e-4f);
  }
}

TEST(NavMeshWorld, PathStartsAndEndsOnTheGivenPoints) {
  NavMeshWorld nav;
  nav.AddData(testing::TwoRoomsData());
  NavPath path;
  // Both points have x below 0, so the line between them never meets the wall at x = 0.
  ASSERT_TRUE(nav.CalculatePath({-3, 0, -2}, {-1, 0, 2}, path));
  EXPECT_EQ(path.status, NavPathStatus::Complete);
  // One room, nothing in the way: a straight line.
  ASSERT_EQ(path.corners.size(), 2u);
  EXPECT_NEAR(Vec3::Distance(path.corners.front(), {-3, 0, -2}), 0.0f, 0.06f);
  EXPECT_NEAR(Vec3::Distance(path.corners.back(), {-1, 0, 2}), 0.0f, 0.06f);
}

// The wall covers z = 0.4 to 3 on this side, so a ray along z = 2 meets it, while one along z = 0
// goes through the 0.8 m doorway.
TEST(NavMeshWorld, RaycastStopsAtTheWallAndPassesTheDoorway) {
  NavMeshWorld nav;
  nav.AddData(testing::TwoRoomsData());
  NavHit hit;
  // True means the ray was blocked. It stops at the edge of the walkable area, about 0.1 m short
  // of the wall's face at x = -0.1, and the normal points back towards the start.
  EXPECT_TRUE(nav.Raycast({-2, 0, 2}, {2, 0, 2}, &hit));
  EXPECT_NEAR(hit.position.x, -0.2f, 0.08f);
  EXPECT_NEAR(hit.normal.x, -1.0f, 0.05f);
  EXPECT_FALSE(nav.Raycast({-2, 0, 0}, {2, 0, 0}, &hit));
  // An unblocked ray still fills in the hit, with the end of the ray as its position.
  EXPECT_NEAR(hit.position.x, 2.0f, 1e-3f);
}

}  // namespace
}  // namespace cubby

namespace cubby {
namespace {

TEST(NavMeshWorld, VertexBoundsSpanTheWalkableVerticesOfEveryPiece) {
  NavMeshWorld nav;
  // The sevens are markers: a call that fails must leave the caller's value as it was.
  Vec3 lo{7, 7, 7}, hi{7, 7, 7};
  EXPECT_FALSE(nav.VertexBounds(&lo, &hi));
  EXPECT_EQ(lo, (Vec3{7, 7, 7}));
  NavDataHandle rooms = nav.AddData(testing::TwoRoomsData());
  ASSERT_TRUE(nav.VertexBounds(&lo, &hi));
  // The 12 m x 6 m floor, less the agents' radius at its rim (within a cell or two).
  EXPECT_NEAR(lo.x, -6.0f, 0.25f);
  EXPECT_NEAR(hi.x, 6.0f, 0.25f);
  EXPECT_NEAR(lo.z, -3.0f, 0.25f);
  EXPECT_NEAR(hi.z, 3.0f, 0.25f);
  EXPECT_LT(lo.x, -5.7f);
  auto far = testing::Bake([] {
    NavBuildInput in;
    // This floor spans x = 19 to 21, well clear of the rooms, so adding it may move the upper x
    // bound but not the lower one.
    in.AddFloor({{20, -0.1f, 0}, {2, 0.2f, 2}});
    return in;
  }());
  nav.AddData(*far);
  ASSERT_TRUE(nav.VertexBounds(&lo, &hi));
  EXPECT_NEAR(hi.x, 21.0f, 0.25f);
  EXPECT_NEAR(lo.x, -6.0f, 0.25f);
  nav.RemoveData(rooms);
  ASSERT_TRUE(nav.VertexBounds(&lo, &hi));
  // The rooms reach no further than x = 6, so a lower bound beyond 18.5 shows that the bounds
  // shrink again when a piece is removed.
  EXPECT_GT(lo.x, 18.5f);
}

}  // namespace
}  // namespace cubby
