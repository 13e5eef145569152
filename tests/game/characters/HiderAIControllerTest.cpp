// The computer-controlled hider on a shipped level: set-up, walks between random hide points with
// pauses of 1 to 5 s, facing its motion, freezing while caught and walking on when freed, the
// halt at the level's stop, and leaving the hider's events when it goes.
#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Layers.h"
#include "tests/game/characters/AITestLevel.h"

namespace cubby::game {
namespace {

using testing::AILevel;
using testing::FlatDistance;
using testing::kFrame;

class HiderAIControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Random::Global().Seed(7);
    level = AILevel::Shipped(0);
  }
  // The hide point the current walk aims at, within 1 m on the horizontal plane.
  void ExpectDestinationNearItsHidePoint(const HiderAIController& ai) {
    const auto& points = level->hidePoints();
    ASSERT_GE(ai.hidePositionIndex, 0);
    // The last point is never offered.
    ASSERT_LT(ai.hidePositionIndex, static_cast<int>(points.size()) - 1);
    const Vec3 point = points[static_cast<size_t>(ai.hidePositionIndex)];
    // The agent's destination is the asked-for spot moved onto the surface; the offset from the
    // hide point is at most 1 m, and the surface keeps clear of walls by the agent's radius.
    EXPECT_LE(FlatDistance(ai.agent->destination(), point), 1.0f + 0.15f);
  }
  std::unique_ptr<AILevel> level;
};

TEST_F(HiderAIControllerTest, SetupIdlesTheHiderAndWaitsForTheStart) {
  Hider& h = level->hider(1);
  h.ToMoveState();
  HiderAIController& ai = level->AddHiderController(1);
  EXPECT_EQ(h.state, Hider::State::Idle);
  EXPECT_EQ(ai.hider.Get(), &h);
  ASSERT_TRUE(ai.agent);
  EXPECT_FALSE(ai.agent->updateRotation());
  EXPECT_EQ(ai.agent->radius(), 0.1f);
  EXPECT_EQ(ai.agentSpeed, NavAgentParams{}.speed);
  EXPECT_FALSE(ai.isPlaying);
  EXPECT_EQ(ai.hidePositionIndex, -1);
  // On the computer's layers, as the level start leaves every hider the player does not control.
  EXPECT_EQ(h.gameObject()->layer(), Layer::AI);
  ASSERT_TRUE(h.mainCollider);
  EXPECT_EQ(h.mainCollider->gameObject()->layer(), Layer::AITrigger);
  const Vec3 start = h.transform()->position();
  level->Run(3.0f);
  EXPECT_EQ(h.state, Hider::State::Idle);
  EXPECT_FALSE(ai.agent->hasPath());
  EXPECT_LT(FlatDistance(h.transform()->position(), start), 0.01f);
}

// The main path: walk, arrive, pause 1 to 5 s, walk to another hide point, again and again.
TEST_F(HiderAIControllerTest, WalksBetweenDifferentHidePointsAndPausesOneToFiveSeconds) {
  Hider& h = level->hider(0);
  HiderAIController& ai = level->StartAIHider(0);
  EXPECT_TRUE(ai.isPlaying);
  EXPECT_EQ(h.state, Hider::State::Move);
  ExpectDestinationNearItsHidePoint(ai);

  int walks = 0;
  int previousIndex = -1;
  while (walks < 6) {
    ASSERT_EQ(h.state, Hider::State::Move);
    ExpectDestinationNearItsHidePoint(ai);
    EXPECT_NE(ai.hidePositionIndex, previousIndex) << "walk " << walks;
    previousIndex = ai.hidePositionIndex;
    const Vec3 destination = ai.agent->destination();
    // Walking: faces its motion once under way.
    float worstFacing = 0;
    int frames = 0;
    ASSERT_TRUE(level->Run(60.0f,
                           [&] {
                             ++frames;
                             const Vec3 v = ai.agent->velocity();
                             if (h.state == Hider::State::Move && frames > 15 && v.Length() > 1.0f)
                               worstFacing = std::max(
                                   worstFacing,
                                   std::fabs(DeltaAngle(testing::Heading(h), HeadingOf(v))));
                             return h.state == Hider::State::Idle;
                           }))
        << "walk " << walks << " never arrived";
    EXPECT_LT(worstFacing, 45.0f) << "walk " << walks;
    EXPECT_LT(FlatDistance(h.transform()->position(), destination), 0.05f) << "walk " << walks;
    EXPECT_GE(ai.idleTime, 1.0f - kFrame);
    EXPECT_LE(ai.idleTime, 5.0f);
    // The pause: stands still, then walks on.
    const Vec3 restingAt = h.transform()->position();
    float paused = 0;
    ASSERT_TRUE(level->Run(6.0f, [&] {
      paused += kFrame;
      if (h.state == Hider::State::Idle) {
        EXPECT_LT(FlatDistance(h.transform()->position(), restingAt), 0.01f);
      }
      return h.state == Hider::State::Move;
    }));
    EXPECT_GE(paused, 1.0f);
    EXPECT_LE(paused, 5.0f + kFrame);
    ++walks;
  }
}

// Caught while walking: stops on the spot at once and stays, then walks at its old speed when
// freed.
TEST_F(HiderAIControllerTest, ACaughtHiderFreezesAndWalksOnWhenFreed) {
  Hider& h = level->hider(2);
  // Whatever speed the agent had at set-up is the one it gets back.
  GameObject* go = h.gameObject();
  auto* agent = go->AddComponent<NavMeshAgent>();
  agent->SetSpeed(2.5f);
  auto* ai = go->AddComponent<HiderAIController>();
  ai->Setup(h, *agent);
  h.StartGame();
  level->Run(1.0f);
  ASSERT_EQ(h.state, Hider::State::Move);
  ASSERT_GT(agent->velocity().Length(), 1.0f);

  h.GetCaught();
  EXPECT_EQ(h.state, Hider::State::Caught);
  EXPECT_TRUE(agent->isStopped());
  EXPECT_EQ(agent->speed(), 0.0f);
  EXPECT_EQ(agent->velocity(), Vec3{});
  EXPECT_TRUE(ai->isPlaying);
  const Vec3 caughtAt = h.transform()->position();
  const int index = ai->hidePositionIndex;
  level->Run(8.0f);
  EXPECT_EQ(h.state, Hider::State::Caught);
  EXPECT_LT(FlatDistance(h.transform()->position(), caughtAt), 0.02f);
  EXPECT_EQ(ai->hidePositionIndex, index) << "no new walk while caught";

  h.GetReleased(level->hider(3));
  EXPECT_EQ(h.state, Hider::State::Move);
  EXPECT_FALSE(agent->isStopped());
  EXPECT_EQ(agent->speed(), 2.5f);
  EXPECT_NE(ai->hidePositionIndex, index) << "freed, it heads for another hide point";
  ExpectDestinationNearItsHidePoint(*ai);
  level->Run(1.0f);
  EXPECT_GT(FlatDistance(h.transform()->position(), caughtAt), 1.0f);
  EXPECT_LE(agent->velocity().Length(), 2.5f + 0.01f);
}

TEST_F(HiderAIControllerTest, WithoutMotionTheFacingStays) {
  Hider& h = level->hider(0);
  h.transform()->SetRotation(Quat::Euler(0, 77, 0));
  HiderAIController& ai = level->StartAIHider(0);
  // Held on the spot while still walking: the velocity stays zero.
  ai.agent->SetStopped(true);
  ai.agent->SetVelocity({});
  level->Run(2.0f);
  EXPECT_EQ(h.state, Hider::State::Move);
  EXPECT_NEAR(testing::Heading(h), 77.0f, 0.01f);
}

TEST_F(HiderAIControllerTest, AfterTheStopNoNewWalkBegins) {
  struct Case {
    const char* what;
    bool arriveFirst;
  } cases[] = {{"stopped while pausing", true}, {"stopped while walking", false}};
  for (const Case& c : cases) {
    level.reset();  // one level (and its character manager) at a time
    SetUp();
    Hider& h = level->hider(0);
    HiderAIController& ai = level->StartAIHider(0);
    if (c.arriveFirst) {
      ASSERT_TRUE(level->Run(60.0f, [&] { return h.state == Hider::State::Idle; })) << c.what;
    } else {
      level->Run(0.5f);
    }
    const Hider::State before = h.state;
    h.StopGame();
    EXPECT_FALSE(ai.isPlaying) << c.what;
    EXPECT_TRUE(ai.agent->isStopped()) << c.what;
    EXPECT_EQ(ai.agent->speed(), 0.0f) << c.what;
    level->Run(0.5f);  // braking is immediate: the velocity was zeroed
    const Vec3 at = h.transform()->position();
    const int index = ai.hidePositionIndex;
    level->Run(10.0f);
    EXPECT_EQ(h.state, before) << c.what;
    EXPECT_EQ(ai.hidePositionIndex, index) << c.what;
    EXPECT_LT(FlatDistance(h.transform()->position(), at), 0.01f) << c.what;
  }
}

TEST_F(HiderAIControllerTest, ItLeavesTheHidersEventsWhenDestroyed) {
  Hider& h = level->hider(0);
  HiderAIController& ai = level->AddHiderController(0);
  // A second set-up replaces the first subscriptions instead of doubling them.
  ai.Setup(h, *ai.agent);
  EXPECT_EQ(h.OnStartGame.subscriberCount(), 1u);
  EXPECT_EQ(h.OnStopGame.subscriberCount(), 1u);
  EXPECT_EQ(h.OnGetCaught.subscriberCount(), 1u);
  EXPECT_EQ(h.OnGetReleased.subscriberCount(), 1u);
  level->world.Destroy(&ai);  // outside a frame: at once
  EXPECT_EQ(h.OnStartGame.subscriberCount(), 0u);
  EXPECT_EQ(h.OnStopGame.subscriberCount(), 0u);
  EXPECT_EQ(h.OnGetCaught.subscriberCount(), 0u);
  EXPECT_EQ(h.OnGetReleased.subscriberCount(), 0u);
  h.StartGame();  // nobody left to call
  EXPECT_EQ(h.state, Hider::State::Idle);
}

TEST_F(HiderAIControllerTest, ALevelWithoutHidePointsIsReportedAndTheHiderStays) {
  HidePositionManager::current = nullptr;
  const int warnings = Log::Count(LogLevel::Warning);
  Hider& h = level->hider(0);
  const Vec3 start = h.transform()->position();
  HiderAIController& ai = level->StartAIHider(0);
  level->Run(12.0f);
  EXPECT_EQ(Log::Count(LogLevel::Warning), warnings + 1) << "one warning, not one per try";
  EXPECT_EQ(ai.hidePositionIndex, -1);
  EXPECT_LT(FlatDistance(h.transform()->position(), start), 0.01f);
}

}  // namespace
}  // namespace cubby::game
