// The agent component in a World: it walks its object, follows teleports, keeps its settings
// across disable, and the current world's data calls.
#include <gtest/gtest.h>

#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "tests/engine/navigation/NavTestMaps.h"

namespace cubby {
namespace {

class NavMeshAgentTest : public ::testing::Test {
 protected:
  // world_ is a member and so already exists when SetUp runs; the static call names no world, yet
  // agents spawned in world_ find these rooms.
  void SetUp() override { data_ = NavMesh::AddNavMeshData(testing::TwoRoomsData()); }
  // The transform is placed before the component is added, so the agent starts at the given point
  // instead of being warped there from the default position.
  NavMeshAgent* Spawn(Vec3 at) {
    GameObject* go = world_.CreateGameObject("walker");
    go->transform()->SetPosition(at);
    return go->AddComponent<NavMeshAgent>();
  }
  // Ticks at a fixed 60 Hz and asks done only after a tick, so at least one step passes before it
  // can return true. A done that returns false runs the whole time: 0.5 seconds gives 30 ticks.
  template <typename F>
  bool TickUntil(float seconds, F done) {
    for (int i = 0; i < int(seconds * 60); ++i) {
      world_.Tick(1.0f / 60.0f);
      if (done()) return true;
    }
    return false;
  }
  // A pending path is ruled out first, since the distance is not yet that of the new route. While
  // a path is held the agent must also have slowed to 0.1 units per second, the root of 0.01.
  static bool Arrived(const NavMeshAgent& a) {
    return !a.pathPending() && a.remainingDistance() <= a.stoppingDistance() + 0.01f &&
           (!a.hasPath() || a.velocity().SqrLength() <= 0.01f);
  }
  World world_;
  NavDataHandle data_;
};

TEST_F(NavMeshAgentTest, WalksItsObjectAndTurnsItTowardsTheMotion) {
  NavMeshAgent* a = Spawn({-4, 0, 0});
  ASSERT_TRUE(a->isOnNavMesh());
  ASSERT_TRUE(a->SetDestination({-1, 0, 0}));
  ASSERT_TRUE(TickUntil(10.0f, [&] { return Arrived(*a); }));
  const Vec3 p = a->transform()->position();
  EXPECT_NEAR(p.x, -1.0f, 0.05f);
  EXPECT_NEAR(p.z, 0.0f, 0.05f);
  // The walk runs along +x, which is heading 90.
  EXPECT_NEAR(HeadingOf(a->transform()->forward()), 90.0f, 5.0f);
}

TEST_F(NavMeshAgentTest, WithUpdateRotationOffTheFacingIsLeftToTheGame) {
  NavMeshAgent* a = Spawn({-4, 0, 0});
  a->SetUpdateRotation(false);
  // 200 is far from the walking heading of 90, so any turning by the agent would show.
  a->transform()->SetRotation(Quat::Euler(0, 200, 0));
  a->SetDestination({-1, 0, 0});
  TickUntil(1.0f, [] { return false; });
  EXPECT_GT(a->transform()->position().x, -3.5f) << "it still walks";
  EXPECT_NEAR(HeadingOf(a->transform()->forward()), 200.0f, 0.1f);
}

TEST_F(NavMeshAgentTest, MovingTheTransformWarpsTheAgent) {
  NavMeshAgent* a = Spawn({-4, 0, 0});
  a->SetDestination({4, 0, 0});
  TickUntil(0.5f, [] { return false; });
  // The jump crosses the wall into the other room, too far to be walked in the single tick that
  // follows.
  a->transform()->SetPosition({2, 0, 1});
  world_.Tick(1.0f / 60.0f);
  EXPECT_LT(Vec3::Distance(a->transform()->position(), {2, 0, 1}), 0.1f);
  EXPECT_LT(Vec3::Distance(a->agent().position(), a->transform()->position()), 1e-4f);
  EXPECT_TRUE(TickUntil(5.0f, [&] { return Arrived(*a); })) << "and keeps its destination";
}

TEST_F(NavMeshAgentTest, SettingsAndStoppedFlagSurviveDisable) {
  NavMeshAgent* a = Spawn({-4, 0, 0});
  NavMeshWorld& nav = NavMesh::WorldOf(world_);
  a->SetRadius(0.1f);
  a->SetSpeed(2.0f);
  a->SetStopped(true);
  EXPECT_EQ(nav.agentCount(), 1);
  a->SetEnabled(false);
  EXPECT_EQ(nav.agentCount(), 0);
  EXPECT_FALSE(a->SetDestination({-1, 0, 0}));
  EXPECT_EQ(a->velocity(), Vec3{});
  // Moved while no agent exists, so enabling has to place the new agent from the transform and not
  // from where the old one stood.
  a->transform()->SetPosition({-2, 0, 1});
  a->SetEnabled(true);
  EXPECT_EQ(nav.agentCount(), 1);
  EXPECT_EQ(a->agent().speed(), 2.0f);
  EXPECT_TRUE(a->agent().isStopped());
  EXPECT_LT(Vec3::Distance(a->agent().position(), {-2, 0, 1}), 0.05f);
  a->SetDestination({-1, 0, 1});
  TickUntil(1.0f, [] { return false; });
  EXPECT_LT(Vec3::Distance(a->transform()->position(), {-2, 0, 1}), 0.05f) << "stopped";
}

TEST_F(NavMeshAgentTest, DataIsAddedAndRemovedForTheCurrentWorld) {
  EXPECT_TRUE(NavMesh::SamplePosition({-2, 0, 0}, 0.1f, nullptr));
  NavPath path;
  EXPECT_TRUE(NavMesh::CalculatePath({-4, 0, 0}, {4, 0, 0}, path));
  EXPECT_TRUE(NavMesh::RemoveNavMeshData(data_));
  // The handle is spent after the first removal, so a second one reports false.
  EXPECT_FALSE(NavMesh::RemoveNavMeshData(data_));
  EXPECT_FALSE(NavMesh::SamplePosition({-2, 0, 0}, 0.1f, nullptr));
  // An agent on a world without data waits, and is placed once the level's data is added.
  NavMeshAgent* a = Spawn({-3, 0, 0});
  EXPECT_FALSE(a->isOnNavMesh());
  data_ = NavMesh::AddNavMeshData(testing::TwoRoomsData());
  // True before any tick: adding the data places the waiting agent by itself.
  EXPECT_TRUE(a->isOnNavMesh());
  world_.Tick(1.0f / 60.0f);
  EXPECT_LT(Vec3::Distance(a->transform()->position(), {-3, 0, 0}), 0.05f);
}

TEST_F(NavMeshAgentTest, DestroyedObjectTakesItsAgentAlong) {
  NavMeshAgent* a = Spawn({-4, 0, 0});
  a->SetDestination({4, 0, 0});
  world_.Tick(1.0f / 60.0f);
  // The component must not be used through a after this; the checks below go through the world.
  world_.Destroy(a->gameObject());
  world_.Tick(1.0f / 60.0f);
  EXPECT_EQ(NavMesh::WorldOf(world_).agentCount(), 0);
  world_.Tick(1.0f / 60.0f);
}

}  // namespace
}  // namespace cubby
