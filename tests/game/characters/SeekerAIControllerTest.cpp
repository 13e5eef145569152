// The computer-controlled seeker in a room split by a wall: set-up, the patrol between hide points
// with a look-around at each, hearing moving hiders (through the wall too) and turning to them,
// walking to a sound without listening, the catch loop in every state, and the stop.
#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "tests/game/characters/AITestLevel.h"

namespace cubby::game {
namespace {

using testing::AILevel;
using testing::FlatDistance;
using testing::Heading;
using testing::kFrame;

// One frame's turn at the look-around rate, the most a timed turn can overshoot by.
constexpr float kOneFrameOfTurn = SeekerAIController::kLookRotateSpeed * kFrame;

class SeekerAIControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Random::Global().Seed(11);
    level = std::make_unique<AILevel>(testing::DividedRoom(), testing::DividedRoomNavigation());
    // Every hider stands far off in the -x half, out of earshot and reach, until a test moves it.
    for (int i = 0; i < 6; ++i) Place(level->hider(i), {-7.0f + 0.5f * i, 0, 7.0f}, 0);
    ai = &level->AddSeekerController();
  }
  // Puts a character at position facing heading (the seeker's agent follows).
  void Place(Component& c, Vec3 position, float heading) {
    c.transform()->SetPositionAndRotation(position, Quat::Euler(0, heading, 0));
    if (auto* agent = c.gameObject()->GetComponent<NavMeshAgent>()) agent->Warp(position);
  }
  // The seeker started, then put at position facing heading, standing in a look-around.
  void StartLookingAt(Vec3 position, float heading) {
    level->seeker().StartGame();
    Place(level->seeker(), position, heading);
    ai->ToLookState();
    ai->lookTime = 100;  // long enough for the test
    ai->lookRotateSpeed = 0;
  }
  Seeker& seeker() { return level->seeker(); }
  std::unique_ptr<AILevel> level;
  SeekerAIController* ai = nullptr;
};

TEST_F(SeekerAIControllerTest, SetupLeavesTheSeekerWaitingForTheStart) {
  EXPECT_EQ(ai->seeker.Get(), &seeker());
  ASSERT_TRUE(ai->agent);
  EXPECT_EQ(ai->agent->radius(), 0.1f);
  EXPECT_FALSE(ai->agent->updateRotation());
  EXPECT_EQ(seeker().state, Seeker::State::Start);
  EXPECT_FALSE(ai->isPlaying);
  // A moving hider right next to it changes nothing before the start.
  Place(level->hider(0), seeker().transform()->position() + Vec3{0, 0, 1}, 0);
  level->hider(0).ToMoveState();
  const Vec3 at = seeker().transform()->position();
  level->Run(2.0f);
  EXPECT_EQ(seeker().state, Seeker::State::Start);
  EXPECT_FALSE(ai->hearTarget);
  EXPECT_EQ(level->hider(0).state, Hider::State::Move);
  EXPECT_LT(FlatDistance(seeker().transform()->position(), at), 0.01f);
}

// The patrol: walk to a spot near a hide point, look around for 0.5 to 0.75 s at 120 degrees/s,
// walk to another hide point, and so on.
TEST_F(SeekerAIControllerTest, PatrolsHidePointsAndLooksAroundAtEach) {
  seeker().StartGame();
  EXPECT_TRUE(ai->isPlaying);
  EXPECT_EQ(ai->hiders.size(), 6u) << "the seeker's hider list";
  const auto& points = level->hidePoints();
  int previous = -1;
  for (int patrol = 0; patrol < 6; ++patrol) {
    ASSERT_EQ(seeker().state, Seeker::State::Seek) << patrol;
    EXPECT_FALSE(ai->isSeekingHearTarget);
    ASSERT_GE(ai->hidePositionIndex, 0);
    ASSERT_LT(ai->hidePositionIndex, static_cast<int>(points.size()) - 1);
    EXPECT_NE(ai->hidePositionIndex, previous) << patrol;
    previous = ai->hidePositionIndex;
    EXPECT_LE(FlatDistance(ai->agent->destination(), points[static_cast<size_t>(previous)]), 1.15f);
    EXPECT_FALSE(ai->agent->isStopped());
    ASSERT_TRUE(level->Run(30.0f, [&] { return seeker().state != Seeker::State::Seek; }));
    ASSERT_EQ(seeker().state, Seeker::State::Look) << patrol;
    EXPECT_TRUE(ai->agent->isStopped());
    EXPECT_EQ(ai->agent->velocity(), Vec3{});
    EXPECT_GE(ai->lookTime, 0.5f - kFrame);
    EXPECT_LE(ai->lookTime, 0.75f);
    EXPECT_EQ(std::fabs(ai->lookRotateSpeed), 120.0f);
    const float sign = ai->lookRotateSpeed > 0 ? 1.0f : -1.0f;
    const float before = Heading(seeker());
    const Vec3 at = seeker().transform()->position();
    ASSERT_TRUE(level->Run(2.0f, [&] { return seeker().state != Seeker::State::Look; }));
    const float turned = DeltaAngle(before, Heading(seeker())) * sign;
    EXPECT_GE(turned, 60.0f - kOneFrameOfTurn) << patrol;
    EXPECT_LE(turned, 90.0f + kOneFrameOfTurn) << patrol;
    EXPECT_LT(FlatDistance(seeker().transform()->position(), at), 0.02f) << "it stood";
  }
}

// A hider walking on the other side of the wall, 4 m away: heard, turned to over 0.7 to 1 s by
// the shortest way, then walked to (round the wall) without listening on the way.
TEST_F(SeekerAIControllerTest, HearsAHiderThroughTheWallTurnsToItAndWalksThere) {
  StartLookingAt({2, 0, -3}, 0);
  Hider& heard = level->hider(3);
  Place(heard, {6, 0, -3}, 0);
  heard.ToMoveState();
  level->Run(kFrame);
  ASSERT_EQ(seeker().state, Seeker::State::Hear);
  EXPECT_EQ(ai->hearTarget.Get(), &heard);
  EXPECT_EQ(ai->hearPosition, (Vec3{6, 0, -3}));
  EXPECT_TRUE(ai->agent->isStopped());
  EXPECT_GE(ai->hearTime, 0.7f - kFrame);
  EXPECT_LE(ai->hearTime, 1.0f);
  EXPECT_GT(ai->hearRotateSpeed, 0.0f) << "a quarter turn clockwise";

  ASSERT_TRUE(level->Run(2.0f, [&] { return seeker().state != Seeker::State::Hear; }));
  EXPECT_NEAR(DeltaAngle(Heading(seeker()), 90.0f), 0.0f, 90.0f / 0.7f * kFrame + 0.5f);
  ASSERT_EQ(seeker().state, Seeker::State::Seek);
  EXPECT_TRUE(ai->isSeekingHearTarget);
  EXPECT_LE(FlatDistance(ai->agent->destination(), ai->hearPosition), 1.05f);

  // On the way, other sounds go unheard: this hider walks within earshot of the whole route.
  heard.ToIdleState();
  Hider& other = level->hider(1);
  Place(other, {6.5f, 0, -7.0f}, 0);
  other.ToMoveState();
  bool heardOnTheWay = false;
  ASSERT_TRUE(level->Run(20.0f, [&] {
    if (seeker().state == Seeker::State::Hear) heardOnTheWay = true;
    return seeker().state == Seeker::State::Look;
  })) << "it reaches the heard spot";
  EXPECT_FALSE(heardOnTheWay);
  EXPECT_LT(FlatDistance(seeker().transform()->position(), {6, 0, -3}), 1.1f);
  // Arrived and looking around: now it listens again.
  level->Run(kFrame);
  EXPECT_EQ(seeker().state, Seeker::State::Hear);
  EXPECT_EQ(ai->hearTarget.Get(), &other);
}

// Patrolling or looking around, it listens; walking to a sound or pausing to listen, it does not.
TEST_F(SeekerAIControllerTest, ListensWhilePatrollingAndLookingAroundOnly) {
  struct Case {
    const char* what;
    void (*enter)(SeekerAIController&);
    bool listens;
  } cases[] = {
      {"patrolling", [](SeekerAIController& c) { c.Seek(); }, true},
      {"looking around", [](SeekerAIController& c) { c.ToLookState(); }, true},
      {"walking to a sound",
       [](SeekerAIController& c) {
         c.isSeekingHearTarget = true;
         c.Seek(Vec3{-6, 0, -6});
       },
       false},
  };
  for (const Case& c : cases) {
    level.reset();
    SetUp();
    seeker().StartGame();
    Place(seeker(), {-4, 0, -3}, 0);
    c.enter(*ai);
    const Seeker::State entered = seeker().state;
    Hider& h = level->hider(2);
    Place(h, {-4, 0, -7.5f}, 0);  // 4.5 m behind
    h.ToMoveState();
    level->Run(kFrame);
    EXPECT_EQ(seeker().state == Seeker::State::Hear, c.listens) << c.what;
    EXPECT_EQ(ai->hearTarget.Get() == &h, c.listens) << c.what;
    if (!c.listens) {
      EXPECT_EQ(seeker().state, entered) << c.what;
    }
  }
}

TEST_F(SeekerAIControllerTest, TheTurnIsTheShortestWayRound) {
  struct Case {
    float heading;
    Vec3 hider;
    float turn;
  } cases[] = {
      {0, {-4, 0, 0}, -90},   // to the left
      {350, {-1, 0, 3}, -8},  // just left of ahead: across north the short way
      {10, {1, 0, -3}, 152},  // behind and right
      {200, {1, 0, 3}, 178},  // nearly behind the other way
  };
  for (const Case& c : cases) {
    StartLookingAt({-4, 0, -3}, c.heading);
    const Vec3 at = Vec3{-4, 0, -3} + c.hider;
    Place(level->hider(0), at, 0);
    level->hider(0).ToMoveState();
    level->Run(kFrame);
    ASSERT_EQ(seeker().state, Seeker::State::Hear) << c.heading;
    const float expected = DeltaAngle(c.heading, HeadingOf(c.hider));
    EXPECT_NEAR(expected, c.turn, 0.5f) << c.heading;  // the table's own figure
    EXPECT_NEAR(ai->hearRotateSpeed * ai->hearTime, expected, 2.0f) << c.heading;
    level->hider(0).ToIdleState();
    ASSERT_TRUE(level->Run(2.0f, [&] { return seeker().state != Seeker::State::Hear; }));
    EXPECT_NEAR(DeltaAngle(Heading(seeker()), HeadingOf(c.hider)), 0.0f,
                std::fabs(expected) / 0.7f * kFrame + 0.5f)
        << c.heading;
  }
}

TEST_F(SeekerAIControllerTest, OfSeveralAudibleHidersTheFirstInTheListIsFollowed) {
  StartLookingAt({-4, 0, -3}, 0);
  Place(level->hider(4), {-4, 0, -1}, 0);     // 2 m, the nearest
  Place(level->hider(2), {-4, 0, -7}, 0);     // 4 m behind
  Place(level->hider(5), {-0.5f, 0, -3}, 0);  // 3.5 m
  for (int i : {2, 4, 5}) level->hider(i).ToMoveState();
  level->Run(kFrame);
  ASSERT_EQ(seeker().state, Seeker::State::Hear);
  EXPECT_EQ(ai->hearTarget.Get(), &level->hider(2));
}

// While the seeker listens it follows the hider as long as it still hears it; the turn stays the
// one towards where it first heard it, and the walk goes to where it heard it last.
TEST_F(SeekerAIControllerTest, AHiderThatFallsSilentIsSoughtWhereLastHeard) {
  StartLookingAt({-4, 0, -3}, 0);
  Hider& h = level->hider(0);
  Place(h, {-4, 0, 0}, 0);  // ahead, 3 m
  h.ToMoveState();
  level->Run(kFrame);
  ASSERT_EQ(seeker().state, Seeker::State::Hear);
  const float turn = ai->hearRotateSpeed * ai->hearTime;
  EXPECT_NEAR(turn, 0.0f, 0.01f);
  Place(h, {-1, 0, -3}, 0);  // moved on, still heard: 3 m to the right
  level->Run(kFrame);
  EXPECT_EQ(ai->hearPosition, (Vec3{-1, 0, -3}));
  EXPECT_NEAR(ai->hearRotateSpeed * ai->hearTime, turn, 0.01f) << "the turn is not redone";
  h.ToIdleState();
  Place(h, {-1, 0, 1}, 0);  // stopped: no longer heard
  level->Run(kFrame);
  EXPECT_EQ(ai->hearPosition, (Vec3{-1, 0, -3}));
  ASSERT_TRUE(level->Run(2.0f, [&] { return seeker().state != Seeker::State::Hear; }));
  EXPECT_NEAR(DeltaAngle(Heading(seeker()), 0.0f), 0.0f, 0.5f) << "still facing the first sound";
  EXPECT_EQ(seeker().state, Seeker::State::Seek);
  EXPECT_LE(FlatDistance(ai->agent->destination(), {-1, 0, -3}), 1.05f);
}

TEST_F(SeekerAIControllerTest, StandingHidersAreNeverHeardHoweverClose) {
  struct Case {
    const char* what;
    void (*pose)(Hider&);
  } cases[] = {
      {"idle", [](Hider& h) { h.ToIdleState(); }},
      {"won", [](Hider& h) { h.ToWinState(); }},
  };
  for (const Case& c : cases) {
    StartLookingAt({-4, 0, -3}, 0);
    Hider& h = level->hider(0);
    Place(h, {-4, 0, -3.6f}, 0);  // right behind, out of sight
    c.pose(h);
    ai->lookTime = 0.3f;
    bool heard = false;
    level->Run(4.0f, [&] {
      heard = heard || seeker().state == Seeker::State::Hear;
      return false;
    });
    EXPECT_FALSE(heard) << c.what;
    EXPECT_FALSE(ai->hearTarget) << c.what;
  }
}

// The catch loop runs every frame whatever the seeker is doing: a hider that comes into the cone
// is caught that frame, once.
TEST_F(SeekerAIControllerTest, CatchesAHiderInItsConeInEveryState) {
  struct Case {
    const char* what;
    void (*enter)(SeekerAIController&);
  } cases[] = {
      {"looking around", [](SeekerAIController& c) { c.ToLookState(); }},
      {"listening",
       [](SeekerAIController& c) {
         c.hearPosition = c.transform()->position() + Vec3{0, 0, 3};
         c.ToHearState();
       }},
      {"walking",
       [](SeekerAIController& c) {
         c.Seek(c.transform()->position() + Vec3{0, 0, 4});
       }},
  };
  for (const Case& c : cases) {
    level.reset();
    SetUp();
    seeker().StartGame();
    Place(seeker(), {-4, 0, -3}, 0);
    c.enter(*ai);
    int catches = 0;
    Hider& h = level->hider(5);
    Subscription counting = h.OnGetCaught.Subscribe([&](Hider&) { ++catches; });
    Place(h, {-4, 0, -1.5f}, 0);  // 1.5 m ahead, standing: seen, not heard
    level->Run(kFrame);
    EXPECT_EQ(h.state, Hider::State::Caught) << c.what;
    EXPECT_EQ(catches, 1) << c.what;
    level->Run(1.0f);
    EXPECT_EQ(catches, 1) << c.what << ": never caught twice";
  }
}

// The look-around's last frame starts a new patrol, and listening in that same frame turns it
// into a hear pause at once.
TEST_F(SeekerAIControllerTest, ListeningInTheFrameALookEndsTurnsThePatrolIntoAHearPause) {
  StartLookingAt({-4, 0, -3}, 0);
  ai->lookTime = 0.001f;
  const int index = ai->hidePositionIndex;
  Hider& h = level->hider(1);
  Place(h, {-4, 0, -6}, 0);
  h.ToMoveState();
  level->Run(kFrame);
  EXPECT_NE(ai->hidePositionIndex, index) << "the patrol step ran";
  EXPECT_EQ(seeker().state, Seeker::State::Hear);
  EXPECT_EQ(ai->hearTarget.Get(), &h);
  EXPECT_FALSE(ai->isSeekingHearTarget);
}

TEST_F(SeekerAIControllerTest, TheStopHaltsEverything) {
  seeker().StartGame();
  level->Run(1.0f);
  ASSERT_EQ(seeker().state, Seeker::State::Seek);
  seeker().StopGame();
  EXPECT_FALSE(ai->isPlaying);
  EXPECT_TRUE(ai->agent->isStopped());
  EXPECT_EQ(ai->agent->velocity(), Vec3{});
  const Vec3 at = seeker().transform()->position();
  const float heading = Heading(seeker());
  Hider& h = level->hider(0);
  Place(h, at + seeker().transform()->forward() * 1.0f, 0);  // in plain sight, and moving
  h.ToMoveState();
  level->Run(3.0f);
  EXPECT_EQ(seeker().state, Seeker::State::Seek) << "the level end sets the final pose";
  EXPECT_EQ(h.state, Hider::State::Move) << "no catching after the stop";
  EXPECT_LT(FlatDistance(seeker().transform()->position(), at), 0.01f);
  EXPECT_NEAR(DeltaAngle(Heading(seeker()), heading), 0.0f, 0.01f);
}

TEST_F(SeekerAIControllerTest, ALevelWithoutHidePointsIsReportedAndTheSeekerLooksAroundOnTheSpot) {
  HidePositionManager::current = nullptr;
  const int warnings = Log::Count(LogLevel::Warning);
  seeker().StartGame();
  const Vec3 at = seeker().transform()->position();
  int looks = 0;
  level->Run(10.0f, [&] {
    looks += seeker().state == Seeker::State::Look;
    return false;
  });
  EXPECT_EQ(Log::Count(LogLevel::Warning), warnings + 1);
  EXPECT_GT(looks, 0);
  EXPECT_LT(FlatDistance(seeker().transform()->position(), at), 0.05f);
}

}  // namespace
}  // namespace cubby::game
