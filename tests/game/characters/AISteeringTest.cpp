// The steering the computer-controlled characters share: facing the motion, turning on the spot,
// the shortest turn towards a point, and the arrival test on a walking agent.
#include <gtest/gtest.h>

#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshWorld.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/characters/AISteering.h"
#include "tests/engine/navigation/NavTestMaps.h"

namespace cubby::game {
namespace {

float Heading(const Transform& t) { return HeadingOf(t.forward()); }

TEST(FaceMotionTest, AFullStepFacesAlongTheVelocity) {
  World world;
  Transform& t = *world.CreateGameObject("walker")->transform();
  struct Case {
    Vec3 velocity;
    float heading;
  } cases[] = {
      {{0, 0, 2}, 0},
      {{3, 0, 0}, 90},
      {{0, 0, -1}, 180},
      {{-1, 0, 0}, 270},
      {{1, 0, 1}, 45},
      // Only the horizontal direction counts for the heading; the rotation stays upright.
      {{0, 5, 1}, 0},
  };
  for (const Case& c : cases) {
    t.SetRotation(Quat::Euler(0, 123, 0));
    FaceMotion(t, c.velocity, 1.0f / kFaceMotionRate);  // factor 1: the whole turn
    EXPECT_NEAR(DeltaAngle(Heading(t), c.heading), 0.0f, 0.01f)
        << c.velocity.x << "," << c.velocity.z;
    EXPECT_NEAR(t.up().y, 1.0f, 1e-4f);
  }
}

TEST(FaceMotionTest, ASmallStepTurnsPartOfTheWay) {
  World world;
  Transform& t = *world.CreateGameObject("walker")->transform();
  // dt * 25 = 0.5: half of the 90 degree turn.
  FaceMotion(t, {1, 0, 0}, 0.02f);
  EXPECT_NEAR(Heading(t), 45.0f, 0.01f);
  FaceMotion(t, {1, 0, 0}, 0.02f);
  EXPECT_NEAR(Heading(t), 67.5f, 0.01f);
}

TEST(FaceMotionTest, NoMotionKeepsTheFacing) {
  World world;
  Transform& t = *world.CreateGameObject("walker")->transform();
  for (Vec3 v : {Vec3{}, Vec3{0.000005f, 0, 0}, Vec3{0, 0, -0.000009f}}) {
    t.SetRotation(Quat::Euler(0, 200, 0));
    FaceMotion(t, v, 1.0f);
    EXPECT_NEAR(Heading(t), 200.0f, 1e-3f) << v.x << "," << v.z;
  }
  // Just above the threshold it does turn.
  FaceMotion(t, {0.00002f, 0, 0}, 1.0f);
  EXPECT_NEAR(Heading(t), 90.0f, 0.01f);
}

TEST(TurnAboutVerticalTest, TurnsClockwiseSeenFromAboveAndAddsUp) {
  World world;
  Transform& t = *world.CreateGameObject("seeker")->transform();
  t.SetRotation(Quat::Euler(0, 350, 0));
  TurnAboutVertical(t, 30);
  EXPECT_NEAR(Heading(t), 20.0f, 1e-3f);
  for (int i = 0; i < 60; ++i) TurnAboutVertical(t, -120.0f / 60);
  EXPECT_NEAR(Heading(t), 260.0f, 1e-2f);
  EXPECT_NEAR(t.up().y, 1.0f, 1e-4f);
}

TEST(TurnTowardsTest, TheShortestSignedTurn) {
  struct Case {
    Vec3 from;
    float heading;
    Vec3 to;
    float turn;
  } cases[] = {
      {{0, 0, 0}, 0, {1, 0, 0}, 90},
      {{0, 0, 0}, 0, {-1, 0, 0}, -90},
      {{0, 0, 0}, 90, {0, 0, 1}, -90},
      // Across north: from 170 to -170 (190) is +20, not -340.
      {{0, 0, 0}, 170, {-0.17364818f, 0, -0.98480775f}, 20},
      {{0, 0, 0}, -170, {0.17364818f, 0, -0.98480775f}, -20},
      // Right behind: a half turn, given as +180 (the range is (-180, 180]).
      {{0, 0, 0}, 0, {0, 0, -3}, 180},
      // Relative to where the character stands; height does not count.
      {{5, 0, 5}, 45, {6, 4, 6}, 0},
      {{2, 1, 2}, 300, {2, 7, 2}, 0},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(TurnTowards(c.from, c.heading, c.to), c.turn, 1e-3f)
        << "heading " << c.heading << " to (" << c.to.x << ", " << c.to.z << ")";
}

class ArrivalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    NavigationSystem::Of(world_).navMesh().AddData(cubby::testing::TwoRoomsData());
    GameObject* go = world_.CreateGameObject("walker");
    go->transform()->SetPosition({-4, 0, 0});
    agent_ = go->AddComponent<NavMeshAgent>();
  }
  World world_;
  NavMeshAgent* agent_ = nullptr;
};

TEST_F(ArrivalTest, NotWhilePendingNorOnTheWayThenOnceAtRest) {
  EXPECT_TRUE(IsAgentAtDestination(*agent_)) << "no destination: nothing to walk to";
  ASSERT_TRUE(agent_->SetDestination({-1, 0, 1}));
  EXPECT_TRUE(agent_->pathPending());
  EXPECT_FALSE(IsAgentAtDestination(*agent_));
  int frames = 0;
  for (; frames < 600 && !IsAgentAtDestination(*agent_); ++frames) {
    world_.Tick(1.0f / 60.0f);
    if (frames < 30) {
      EXPECT_FALSE(IsAgentAtDestination(*agent_)) << frames;
    }
  }
  ASSERT_LT(frames, 600);
  EXPECT_LT(Vec3::Distance(agent_->transform()->position(), {-1, 0, 1}), 0.05f);
  EXPECT_LE(agent_->velocity().SqrLength(), 0.01f);
}

// The agent rests a hair short of its end, so the test must allow for it: every walk through the
// doorway and within a room ends in an arrival, near the destination.
TEST_F(ArrivalTest, EveryWalkEndsInAnArrival) {
  const Vec3 goals[] = {{3, 0, -2}, {-5, 0, 2.5f}, {0.5f, 0, 0}, {5.5f, 0, 2.7f}, {-4, 0, 0}};
  for (Vec3 goal : goals) {
    ASSERT_TRUE(agent_->SetDestination(goal));
    int frames = 0;
    for (; frames < 900 && !IsAgentAtDestination(*agent_); ++frames) world_.Tick(1.0f / 60.0f);
    EXPECT_LT(frames, 900) << goal.x << "," << goal.z << ": remaining "
                           << agent_->remainingDistance();
    EXPECT_LT(Vec3::Distance(agent_->transform()->position(), goal), 0.05f) << goal.x;
  }
}

TEST_F(ArrivalTest, AStoppedAgentOnItsWayHasNotArrived) {
  ASSERT_TRUE(agent_->SetDestination({4, 0, 0}));
  for (int i = 0; i < 30; ++i) world_.Tick(1.0f / 60.0f);
  agent_->SetVelocity({});
  agent_->SetStopped(true);
  for (int i = 0; i < 60; ++i) world_.Tick(1.0f / 60.0f);
  EXPECT_LE(agent_->velocity().SqrLength(), 0.01f);
  EXPECT_FALSE(IsAgentAtDestination(*agent_)) << "at rest, but far from the end";
}

}  // namespace
}  // namespace cubby::game
