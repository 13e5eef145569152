// Crowd agents: walking to a destination, the stopped flag, velocity, remaining distance,
// snapping onto the surface and living through data coming and going.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/log/Log.h"
#include "engine/navigation/NavAgentHandle.h"
#include "engine/navigation/NavMeshWorld.h"
#include "tests/engine/navigation/NavTestMaps.h"

namespace cubby {
namespace {

using testing::RunUntil;

class NavAgentTest : public ::testing::Test {
 protected:
  void SetUp() override { data_ = nav_.AddData(testing::TwoRoomsData()); }
  // The arrival test the game's characters use.
  static bool Arrived(const NavAgentHandle& a) {
    return !a.pathPending() && a.remainingDistance() <= a.stoppingDistance() + 0.01f &&
           (!a.hasPath() || a.velocity().SqrLength() <= 0.01f);
  }
  NavMeshWorld nav_;
  NavDataHandle data_;
};

TEST_F(NavAgentTest, NewAgentHasTheDocumentedDefaults) {
  NavAgentHandle a = nav_.AddAgent({-3, 0, 0});
  ASSERT_TRUE(a.valid());
  const NavAgentParams defaults;
  EXPECT_EQ(a.speed(), defaults.speed);
  EXPECT_EQ(a.acceleration(), defaults.acceleration);
  EXPECT_EQ(a.angularSpeed(), defaults.angularSpeed);
  EXPECT_EQ(a.radius(), 0.1f);
  EXPECT_EQ(a.stoppingDistance(), 0.0f);
  EXPECT_TRUE(a.updateRotation());
  EXPECT_FALSE(a.isStopped());
  EXPECT_FALSE(a.pathPending());
  EXPECT_FALSE(a.hasPath());
  EXPECT_EQ(a.remainingDistance(), 0.0f);
  EXPECT_EQ(a.velocity(), Vec3{});
}

TEST_F(NavAgentTest, WalksThroughTheDoorwayToItsDestination) {
  NavAgentHandle a = nav_.AddAgent({-4, 0, 2});
  const Vec3 goal{4, 0, -2};
  ASSERT_TRUE(a.SetDestination(goal));
  EXPECT_TRUE(a.pathPending());
  EXPECT_EQ(a.remainingDistance(), kNavInfinity);
  EXPECT_FALSE(Arrived(a));

  float last = kNavInfinity;
  bool decreasing = true;
  int frames = 0;
  bool arrived = RunUntil(nav_, 20.0f, [&] {
    ++frames;
    if (!a.pathPending()) {
      float d = a.remainingDistance();
      if (d > last + 0.02f) decreasing = false;
      last = d;
    }
    // It never cuts through the wall.
    if (std::fabs(a.position().x) < 0.15f) {
      EXPECT_LT(std::fabs(a.position().z), 0.4f);
    }
    return Arrived(a);
  });
  ASSERT_TRUE(arrived);
  EXPECT_TRUE(decreasing);
  EXPECT_LT(Vec3::Distance(a.position(), goal), 0.05f);
  EXPECT_LT(a.remainingDistance(), 0.05f);
  // The walk (about 9 m at 3.5 m/s) takes about as long as speed allows.
  EXPECT_GT(frames / 60.0f, 9.0f / 3.5f);
  // Facing follows the motion while updateRotation is on: it last walked from the doorway.
  EXPECT_LT(std::fabs(DeltaAngle(a.heading(), HeadingOf(goal))), 10.0f);
}

TEST_F(NavAgentTest, StoppedAgentKeepsItsPathAndStaysUntilResumed) {
  NavAgentHandle a = nav_.AddAgent({-4, 0, 0});
  a.SetDestination({4, 0, 0});
  RunUntil(nav_, 1.0f, [] { return false; });
  ASSERT_GT(a.velocity().Length(), 1.0f);

  a.SetStopped(true);
  EXPECT_TRUE(a.isStopped());
  // It brakes at its acceleration, then stands still.
  RunUntil(nav_, 1.0f, [] { return false; });
  EXPECT_LT(a.velocity().Length(), 0.01f);
  const Vec3 stoppedAt = a.position();
  RunUntil(nav_, 2.0f, [] { return false; });
  EXPECT_LT(Vec3::Distance(a.position(), stoppedAt), 0.01f);
  EXPECT_TRUE(a.hasPath());
  EXPECT_GT(a.remainingDistance(), 1.0f);

  a.SetStopped(false);
  EXPECT_TRUE(RunUntil(nav_, 10.0f, [&] { return Arrived(a); }));
  EXPECT_LT(Vec3::Distance(a.position(), {4, 0, 0}), 0.05f);
}

TEST_F(NavAgentTest, VelocityCanBeZeroedAtOnce) {
  NavAgentHandle a = nav_.AddAgent({-4, 0, 0});
  a.SetDestination({-1, 0, 0});
  RunUntil(nav_, 0.5f, [] { return false; });
  ASSERT_GT(a.velocity().Length(), 1.0f);
  a.SetVelocity({});
  a.SetStopped(true);
  EXPECT_EQ(a.velocity(), Vec3{});
  const Vec3 p = a.position();
  nav_.Update(1.0f / 60.0f);
  EXPECT_LT(Vec3::Distance(a.position(), p), 1e-4f) << "no motion carried over";
}

TEST_F(NavAgentTest, StoppingDistanceEndsTheWalkShortOfTheDestination) {
  NavAgentHandle a = nav_.AddAgent({-5, 0, 0});
  a.SetStoppingDistance(1.0f);
  a.SetDestination({-1, 0, 0});
  ASSERT_TRUE(RunUntil(nav_, 10.0f, [&] { return Arrived(a); }));
  const float left = Vec3::Distance(a.position(), {-1, 0, 0});
  EXPECT_GT(left, 0.5f);
  EXPECT_LE(left, 1.01f);
}

TEST_F(NavAgentTest, UnreachableDestinationGivesAPartialPathToTheNearestPoint) {
  NavMeshWorld closed;
  auto data = testing::Bake(testing::TwoRooms(0.8f, testing::Door::Closed));
  closed.AddData(*data);
  NavAgentHandle a = closed.AddAgent({-4, 0, 0});
  ASSERT_TRUE(a.SetDestination({4, 0, 0}));
  ASSERT_TRUE(RunUntil(closed, 10.0f, [&] { return Arrived(a); }));
  EXPECT_EQ(a.pathStatus(), NavPathStatus::Partial);
  EXPECT_NEAR(a.position().x, -0.2f, 0.1f);
}

TEST(NavAgentEndTest, EveryWalkEndsAtTheEndOfItsPathWithOthersStandingNear) {
  // Each walk ends somewhere the agent can stand: on the surface's edge (a destination off the
  // floor, or the end of a partial path before a closed door), where it already stands, or
  // nowhere (a destination far from any surface is refused). A second agent stands within
  // avoidance range of the end, out of the way: the walker must still reach the end of its path,
  // its remaining distance falling to 0 there.
  const auto open = testing::Bake(testing::TwoRooms());
  const auto closed = testing::Bake(testing::TwoRooms(0.8f, testing::Door::Closed));
  struct Case {
    const char* what;
    const NavMeshData* data;
    Vec3 start, destination;
    bool accepted;
    bool bystander;
    Vec3 standing;  // the other agent
    Vec3 end;       // where the walk ends
    NavPathStatus status;
  } cases[] = {
      {"off the floor's edge", open.get(), {-3, 0, 1}, {-7, 0, 1}, true, true, {-5.3f, 0, 0.2f},
       {-5.9f, 0, 1}, NavPathStatus::Complete},
      {"off the floor's edge, alone", open.get(), {-3, 0, 1}, {-7, 0, 1}, true, false, {},
       {-5.9f, 0, 1}, NavPathStatus::Complete},
      {"behind a closed door", closed.get(), {-4, 0, 1}, {4, 0, 0}, true, true, {-0.9f, 0, 0.6f},
       {-0.2f, 0, 0}, NavPathStatus::Partial},
      {"on another agent standing in the corner", open.get(), {-3, 0, -1}, {-7, 0, -4}, true,
       true, {-6, 0, -3}, {-5.73f, 0, -2.79f}, NavPathStatus::Complete},
      {"where it stands", open.get(), {-3, 0, 0}, {-3, 0, 0}, true, true, {-3.5f, 0, 0.5f},
       {-3, 0, 0}, NavPathStatus::Complete},
      {"far from any surface", open.get(), {-3, 0, 0}, {-30, 0, 0}, false, true,
       {-3.5f, 0, 0.5f}, {-3, 0, 0}, NavPathStatus::Invalid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NavMeshWorld nav;
    ASSERT_TRUE(nav.AddData(*c.data).valid());
    NavAgentHandle walker = nav.AddAgent(c.start);
    if (c.bystander) {
      ASSERT_TRUE(nav.AddAgent(c.standing).isOnNavMesh());
    }
    EXPECT_EQ(walker.SetDestination(c.destination), c.accepted);
    EXPECT_TRUE(RunUntil(nav, 10.0f, [&] {
      return !walker.pathPending() && walker.remainingDistance() <= 0.01f &&
             walker.velocity().SqrLength() <= 0.01f;
    })) << "stands " << walker.remainingDistance() << " m short at (" << walker.position().x
        << ", " << walker.position().z << ")";
    EXPECT_EQ(walker.pathStatus(), c.status);
    EXPECT_NEAR(walker.position().x, c.end.x, 0.1f);
    EXPECT_NEAR(walker.position().z, c.end.z, 0.1f);
  }
}

TEST_F(NavAgentTest, AgentsAreSnappedOntoTheSurfaceWhenAdded) {
  struct Case {
    Vec3 at;
    bool onMesh;
    Vec3 expected;
  } cases[] = {
      {{-2, 1.0f, 1}, true, {-2, 0, 1}},  // above the floor
      {{0, 0, 2}, true, {0.2f, 0, 2}},    // inside the wall
      {{-7, 0, 0}, true, {-5.9f, 0, 0}},  // just off the floor's edge
      {{-30, 0, 0}, false, {-30, 0, 0}},  // nowhere near: waits where it is
  };
  for (const Case& c : cases) {
    int warnings = Log::Count(LogLevel::Warning);
    NavAgentHandle a = nav_.AddAgent(c.at);
    ASSERT_TRUE(a.valid());
    EXPECT_EQ(a.isOnNavMesh(), c.onMesh) << c.at.x;
    EXPECT_EQ(Log::Count(LogLevel::Warning), warnings + (c.onMesh ? 0 : 1)) << c.at.x;
    EXPECT_NEAR(std::fabs(a.position().x), std::fabs(c.expected.x), 0.11f) << c.at.x;
    EXPECT_NEAR(a.position().y, c.expected.y, 0.06f) << c.at.x;
    EXPECT_NEAR(a.position().z, c.expected.z, 0.11f) << c.at.x;
    if (!c.onMesh) {
      EXPECT_FALSE(a.SetDestination({-2, 0, 0}));
      EXPECT_EQ(a.remainingDistance(), 0.0f);
      EXPECT_TRUE(a.Warp({-2, 0, 0}));
      EXPECT_TRUE(a.isOnNavMesh());
    }
    nav_.RemoveAgent(a);
  }
}

TEST_F(NavAgentTest, AgentsFollowDataComingAndGoing) {
  nav_.RemoveData(data_);
  NavAgentHandle a = nav_.AddAgent({-3, 0, 0});
  EXPECT_FALSE(a.isOnNavMesh());
  data_ = nav_.AddData(testing::TwoRoomsData());
  EXPECT_TRUE(a.isOnNavMesh()) << "placed when data arrives under it";
  a.SetDestination({3, 0, 0});
  RunUntil(nav_, 0.5f, [] { return false; });
  nav_.RemoveData(data_);
  EXPECT_FALSE(a.isOnNavMesh());
  EXPECT_EQ(a.velocity(), Vec3{});
  nav_.Update(1.0f / 60.0f);  // a crowd update with nothing under the agent is harmless
  EXPECT_TRUE(a.valid());
}

TEST_F(NavAgentTest, RemovedAgentHandleReadsInvalidAndIgnoresCalls) {
  NavAgentHandle a = nav_.AddAgent({-3, 0, 0});
  NavAgentHandle copy = a;
  nav_.RemoveAgent(a);
  EXPECT_FALSE(copy.valid());
  EXPECT_FALSE(copy.SetDestination({-2, 0, 0}));
  copy.SetSpeed(10);
  EXPECT_EQ(copy.speed(), NavAgentParams{}.speed);
  EXPECT_EQ(nav_.agentCount(), 0);
  // A new agent in the same slot is not reachable through the old handle.
  NavAgentHandle b = nav_.AddAgent({-3, 0, 0});
  EXPECT_TRUE(b.valid());
  EXPECT_FALSE(copy.valid());
  EXPECT_FALSE(NavAgentHandle{}.valid());
}

TEST_F(NavAgentTest, WarpMovesWithoutWalkingAndKeepsTheDestination) {
  NavAgentHandle a = nav_.AddAgent({-4, 0, 0});
  a.SetDestination({4, 0, 0});
  RunUntil(nav_, 0.2f, [] { return false; });
  ASSERT_TRUE(a.Warp({2, 0, 1}));
  EXPECT_LT(Vec3::Distance(a.position(), {2, 0, 1}), 0.01f);
  EXPECT_TRUE(RunUntil(nav_, 5.0f, [&] { return Arrived(a); }));
  EXPECT_LT(Vec3::Distance(a.position(), {4, 0, 0}), 0.05f);
}


TEST(NavCrowdTest, GrowingTheCrowdKeepsEveryAgentWalking) {
  NavMeshWorld::Config config;
  config.initialAgents = 2;
  NavMeshWorld nav(config);
  nav.AddData(testing::TwoRoomsData());
  EXPECT_EQ(nav.crowdCapacity(), 2);
  NavAgentHandle first = nav.AddAgent({-4, 0, 2});
  ASSERT_TRUE(first.SetDestination({4, 0, -2}));
  RunUntil(nav, 0.5f, [] { return false; });
  ASSERT_TRUE(first.hasPath());
  const Vec3 position = first.position(), velocity = first.velocity();
  const float remaining = first.remainingDistance();
  ASSERT_GT(velocity.Length(), 1.0f);

  // Five more agents outgrow two slots twice; the walking agent moves over as it was.
  std::vector<NavAgentHandle> agents{first};
  for (int i = 0; i < 5; ++i) {
    agents.push_back(nav.AddAgent({-4.0f + 0.5f * float(i), 0, -2}));
    ASSERT_TRUE(agents.back().isOnNavMesh());
    agents.back().SetDestination({4, 0, 2.0f - 0.5f * float(i)});
  }
  EXPECT_EQ(nav.crowdCapacity(), 8);
  EXPECT_EQ(nav.agentCount(), 6);
  EXPECT_EQ(first.position(), position);
  EXPECT_EQ(first.velocity(), velocity);
  EXPECT_TRUE(first.hasPath());
  EXPECT_FALSE(first.pathPending());
  EXPECT_NEAR(first.remainingDistance(), remaining, 1e-4f);

  auto arrived = [](const NavAgentHandle& a) {
    return !a.pathPending() && a.remainingDistance() <= 0.05f && a.velocity().SqrLength() <= 0.01f;
  };
  EXPECT_TRUE(RunUntil(nav, 20.0f, [&] {
    return std::all_of(agents.begin(), agents.end(), arrived);
  }));
  EXPECT_LT(Vec3::Distance(first.position(), {4, 0, -2}), 0.1f);
}

TEST_F(NavAgentTest, CrossingAgentsRetargetedBetweenFramesAllArrive) {
  // Eight agents on a circle in the left room each walk to the opposite point, passing one
  // another in the middle (avoidance on and off as neighbours come and go); half way, half of
  // them are sent back where they came from between two frames. Every one arrives and stands.
  const Vec3 centre{-3, 0, 0};
  std::vector<NavAgentHandle> agents;
  std::vector<Vec3> starts, goals;
  for (int i = 0; i < 8; ++i) {
    const float angle = 6.2831853f * float(i) / 8.0f;
    const Vec3 offset{2.2f * std::cos(angle), 0, 2.2f * std::sin(angle)};
    starts.push_back(centre + offset);
    goals.push_back(centre - offset);
    agents.push_back(nav_.AddAgent(starts.back()));
    ASSERT_TRUE(agents.back().SetDestination(goals.back()));
  }
  RunUntil(nav_, 0.8f, [] { return false; });
  for (size_t i = 0; i < agents.size(); i += 2) {
    ASSERT_TRUE(agents[i].SetDestination(starts[i]));
    goals[i] = starts[i];
  }
  EXPECT_TRUE(
      RunUntil(nav_, 20.0f, [&] { return std::all_of(agents.begin(), agents.end(), Arrived); }));
  for (size_t i = 0; i < agents.size(); ++i)
    EXPECT_LT(Vec3::Distance(agents[i].position(), goals[i]), 0.1f) << "agent " << i;
}

TEST(NavCrowdTest, CrowdIsFullOnlyAtItsLargestSize) {
  NavMeshWorld::Config config;
  config.initialAgents = 1;
  config.maxAgents = 3;
  NavMeshWorld nav(config);
  nav.AddData(testing::TwoRoomsData());
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(nav.AddAgent({-4, 0, float(i) - 1.0f}).isOnNavMesh());
  EXPECT_EQ(nav.crowdCapacity(), 3);
  const int warnings = Log::Count(LogLevel::Warning);
  EXPECT_FALSE(nav.AddAgent({-3, 0, 0}).valid());
  EXPECT_EQ(Log::Count(LogLevel::Warning), warnings + 1);
}

// A 48 m open floor baked once (coarse cells: only its extent matters here).
const NavMeshData& OpenFloorData() {
  static std::shared_ptr<NavMeshData> data = [] {
    NavBuildInput in;
    in.AddFloor({{0, -0.1f, 0}, {48, 0.2f, 48}});
    NavBuildSettings settings;
    settings.cellSize = 0.2f;
    return testing::Bake(in, settings);
  }();
  return *data;
}

TEST(NavCrowdTest, LargeCrowdsAddedOutOfPlaceAreRebuiltInPlaceOrderAndKeepWalking) {
  // Agents on a lattice 5 m apart, each walking 2 m along x. The first ones are added and set
  // walking, the rest join while they walk. Added row by row, or a small crowd, the slots are
  // left as they are; a large crowd added in scrambled order is rebuilt once, by place, on the
  // first update that finds it large, and every agent still ends where it was going.
  struct Case {
    int side;  // side x side agents
    bool scrambled;
    uint64_t reorders;
  };
  for (const Case c : {Case{9, false, 0}, Case{7, true, 0}, Case{9, true, 1}}) {
    SCOPED_TRACE(std::to_string(c.side * c.side) + (c.scrambled ? " scrambled" : " in rows"));
    NavMeshWorld nav;
    ASSERT_TRUE(nav.AddData(OpenFloorData()).valid());
    const int n = c.side * c.side;
    std::vector<NavAgentHandle> agents;
    std::vector<Vec3> goals;
    auto add = [&](int k) {
      // 37 and 81 share no factor, so k -> 37k mod n visits every lattice point once (n = 49 too).
      const int i = c.scrambled ? (k * 37) % n : k;
      const Vec3 start{-20.0f + 5.0f * float(i % c.side), 0, -20.0f + 5.0f * float(i / c.side)};
      agents.push_back(nav.AddAgent(start));
      ASSERT_TRUE(agents.back().isOnNavMesh());
      goals.push_back(start + Vec3{2, 0, 0});
      ASSERT_TRUE(agents.back().SetDestination(goals.back()));
    };
    for (int k = 0; k < n / 2; ++k) add(k);
    RunUntil(nav, 0.3f, [] { return false; });
    for (int k = n / 2; k < n; ++k) add(k);
    nav.Update(1.0f / 60.0f);
    EXPECT_EQ(nav.crowdReorders(), c.reorders);
    auto arrived = [](const NavAgentHandle& a) {
      return !a.pathPending() && a.remainingDistance() <= 0.05f &&
             a.velocity().SqrLength() <= 0.01f;
    };
    EXPECT_TRUE(
        RunUntil(nav, 10.0f, [&] { return std::all_of(agents.begin(), agents.end(), arrived); }));
    for (size_t i = 0; i < agents.size(); ++i)
      EXPECT_LT(Vec3::Distance(agents[i].position(), goals[i]), 0.1f) << "agent " << i;
    // The crowd as rebuilt takes agents out and in as before.
    nav.RemoveAgent(agents[0]);
    NavAgentHandle late = nav.AddAgent({0, 0, 2});
    ASSERT_TRUE(late.SetDestination({0, 0, 4}));
    EXPECT_TRUE(RunUntil(nav, 5.0f, [&] { return arrived(late); }));
    EXPECT_LT(Vec3::Distance(late.position(), {0, 0, 4}), 0.1f);
    EXPECT_EQ(nav.agentCount(), n);
  }
}

TEST_F(NavAgentTest, CrowdAtRestSkipsItsStepUntilSomethingChanges) {
  NavAgentHandle a = nav_.AddAgent({-4, 0, 0});
  NavAgentHandle b = nav_.AddAgent({-3, 0, 1});
  RunUntil(nav_, 0.5f, [] { return false; });
  const uint64_t steps = nav_.crowdSteps();
  const uint64_t ticks = nav_.tickCount();
  RunUntil(nav_, 1.0f, [] { return false; });
  EXPECT_EQ(nav_.crowdSteps(), steps) << "nothing moves: no crowd step";
  EXPECT_EQ(nav_.tickCount(), ticks + 60);

  ASSERT_TRUE(a.SetDestination({4, 0, 0}));
  nav_.Update(1.0f / 60.0f);
  EXPECT_EQ(nav_.crowdSteps(), steps + 1);
  EXPECT_TRUE(RunUntil(nav_, 10.0f, [&] { return Arrived(a); }));
  EXPECT_LT(Vec3::Distance(a.position(), {4, 0, 0}), 0.05f);

  // Arrived and braked to a stand: at rest again. A warp, a velocity or a removal wakes it.
  RunUntil(nav_, 1.0f, [] { return false; });
  const uint64_t arrivedSteps = nav_.crowdSteps();
  RunUntil(nav_, 0.5f, [] { return false; });
  EXPECT_EQ(nav_.crowdSteps(), arrivedSteps);
  EXPECT_LT(Vec3::Distance(a.position(), {4, 0, 0}), 0.05f);
  b.SetVelocity({1, 0, 0});
  nav_.Update(1.0f / 60.0f);
  EXPECT_EQ(nav_.crowdSteps(), arrivedSteps + 1);
  EXPECT_GT(b.position().x, -3.0f) << "the velocity moved it";
  RunUntil(nav_, 2.0f, [] { return false; });
  const uint64_t settled = nav_.crowdSteps();
  ASSERT_TRUE(b.Warp({-4, 0, -1}));
  nav_.Update(1.0f / 60.0f);
  EXPECT_EQ(nav_.crowdSteps(), settled + 1);
}

}  // namespace
}  // namespace cubby
