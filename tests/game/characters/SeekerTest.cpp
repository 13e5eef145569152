// The seeker: the catch test (reach, cone, walls and doors, the hider's flags), the hearing test,
// the catch loop and the state operations' animation parameters.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/particles/ParticleSystem.h"
#include "tests/game/characters/CharacterFixture.h"

namespace cubby::game {
namespace {

using SeekerTest = CharacterFixture;

// A point at distance metres from the origin, angle degrees off +z, on level ground.
Vec3 At(float distance, float angleDeg) {
  // The angle runs from +z towards +x, so sine gives x and cosine gives z: At(1.5f, 40.0f) is
  // about (0.96, 0, 1.15), and a negative angle mirrors x.
  const float a = angleDeg * 3.14159265f / 180.0f;
  return {distance * std::sin(a), 0, distance * std::cos(a)};
}

// The reach is a strict limit and counts height: at (0, 1.0, 1.8) the ground distance alone would
// pass, but sqrt(1 + 3.24) is about 2.06.
TEST_F(SeekerTest, CatchNeedsReachAndTheHiderInFront) {
  struct Case {
    Vec3 at;
    bool caught;
  } cases[] = {
      {{0, 0, 2.0f}, false},        // exactly catchDistance
      {{0, 0, 1.99f}, true},        // a little closer
      {At(1.5f, 40.0f), true},      // inside the cone
      {At(1.5f, -40.0f), true},     // either side
      {At(1.5f, 50.0f), false},     // outside it
      {At(1.5f, 180.0f), false},    // behind
      {{0, 0.6f, 1.4f}, true},      // above the floor, 1.52 m away
      {{0, 1.0f, 1.8f}, false},     // 2.06 m away with the height
  };
  StartAll();
  Hider& h = *hider(0);
  for (const Case& c : cases) {
    Place(h, c.at);
    EXPECT_EQ(seeker().CanCatch(h), c.caught) << c.at.x << ", " << c.at.y << ", " << c.at.z;
  }
}

TEST_F(SeekerTest, OnlyWallsAndDoorsBetweenBlockTheCatch) {
  struct Case {
    const char* what;
    int layer;
    float wallZ;
    bool caught;
  } cases[] = {
      {"a wall between", Layer::Wall, 0.8f, false},
      {"a door between", Layer::Door, 0.8f, false},
      {"a wall just behind the hider", Layer::Wall, 1.7f, true},
      {"a box on another layer between", Layer::AI, 0.8f, true},
      {"a floor-layer box between", Layer::Floor, 0.8f, true},
  };
  StartAll();
  Hider& h = *hider(0);
  // Straight ahead and within reach, so only the box can change the answer from row to row.
  Place(h, {0, 0, 1.5f});
  for (const Case& c : cases) {
    GameObject* wall = Box(c.layer, {0, 1.0f, c.wallZ}, {4, 2, 0.2f});
    EXPECT_EQ(seeker().CanCatch(h), c.caught) << c.what;
    // The box has to go before the next row, or the first wall would still block the rows that
    // expect a catch.
    world.DestroyImmediate(wall);
  }
}

TEST_F(SeekerTest, AFailedCatchPlaysNoParticlesAndASuccessfulOneDoes) {
  struct Case {
    const char* what;
    bool started, canBeCaught, alreadyCaught, caught;
  } cases[] = {
      {"in plain sight", true, true, false, true},
      {"invisible (canBeCaught = false)", true, false, false, false},
      {"already caught", true, true, true, false},
      {"before StartGame", false, true, false, false},
  };
  for (const Case& c : cases) {
    Seeker& s = seeker();
    // StartGame fills this from catchDistance, and earlier rows have already called it on the same
    // seeker. Zeroing it puts the hider at 1 m out of reach in the last row, which skips
    // StartGame.
    s.catchDistanceSqr = 0.0f;
    if (c.started) s.StartGame();
    Hider& h = *hider(1);
    Place(h, {0, 0, 1.0f});
    h.canBeCaught = c.canBeCaught;
    if (c.alreadyCaught) h.GetCaught();
    // An effect still running from an earlier row would make isPlaying true whatever this call
    // does.
    s.particleRewardCatch->Stop();
    EXPECT_EQ(s.CanCatch(h), c.caught) << c.what;
    EXPECT_EQ(s.particleRewardCatch->isPlaying(), c.caught) << c.what;
    // The rows share one hider, so the catch and the flag are both undone here.
    h.GetReleased(h);
    h.canBeCaught = true;
  }
}

TEST_F(SeekerTest, TheCatchLoopCatchesEachHiderOnce) {
  StartAll();
  Place(*hider(0), {0, 0, 1.0f});
  // About 1.58 m away and 18 degrees off centre, so both hiders can be caught in the same pass.
  Place(*hider(1), {0.5f, 0, 1.5f});
  int caught0 = 0, caught1 = 0;
  Subscription a = hider(0)->OnGetCaught.Subscribe([&](Hider&) { ++caught0; });
  Subscription b = hider(1)->OnGetCaught.Subscribe([&](Hider&) { ++caught1; });
  // Neither hider is moved out of reach between passes, so a loop that did not skip caught hiders
  // would push the counts past 1.
  for (int f = 0; f < 4; ++f) seeker().CheckCatchHiders();
  EXPECT_EQ(caught0, 1);
  EXPECT_EQ(caught1, 1);
  EXPECT_EQ(hider(2)->state, Hider::State::Idle) << "far away";
}

TEST_F(SeekerTest, HearingGoesThroughWallsAndOnlyCatchesMovingHiders) {
  struct Case {
    float distance;
    bool moving, heard;
  } cases[] = {{4.9f, true, true}, {4.9f, false, false}, {5.0f, true, false}, {0.5f, false, false}};
  StartAll();
  // Stands between the origin and the hider in the 4.9 m rows, so hearing the moving one shows
  // that walls do not matter here.
  Box(Layer::Wall, {0, 1.0f, 2.0f}, {6, 2, 0.3f});
  Hider& h = *hider(0);
  for (const Case& c : cases) {
    Place(h, {0, 0, c.distance});
    if (c.moving) h.ToMoveState();
    else h.ToIdleState();
    EXPECT_EQ(seeker().CanHear(h), c.heard) << c.distance << (c.moving ? " moving" : " standing");
  }
  // Moving at 3 m would be heard, as the 4.9 m row shows, so the false below comes from the catch
  // alone.
  Place(h, {0, 0, 3.0f});
  h.ToMoveState();
  h.GetCaught();
  EXPECT_FALSE(seeker().CanHear(h)) << "a caught hider is not heard";
}

TEST_F(SeekerTest, StateOperationsSetTheirAnimationParameters) {
  Seeker& s = seeker();
  EXPECT_EQ(s.state, Seeker::State::Start);
  Animator& anim = *s.animator;
  struct Step {
    void (Seeker::*op)();
    Seeker::State state;
    bool move, sad, win;
  } steps[] = {
      {&Seeker::ToSeekState, Seeker::State::Seek, true, false, false},
      {&Seeker::ToLookState, Seeker::State::Look, false, false, false},
      {&Seeker::ToSeekState, Seeker::State::Seek, true, false, false},
      {&Seeker::ToHearState, Seeker::State::Hear, false, false, false},
      {&Seeker::ToSeekState, Seeker::State::Seek, true, false, false},
      {&Seeker::ToStartState, Seeker::State::Start, false, false, false},
      {&Seeker::ToLoseState, Seeker::State::Lose, false, true, false},
      {&Seeker::ToWinState, Seeker::State::Win, false, true, true},
  };
  int i = 0;
  // The steps run in order on one seeker and parameters carry over, so each row also checks what
  // the previous state left behind. Sad is already true when Win follows Lose, so that row does
  // not show whether ToWinState sets it.
  for (const Step& st : steps) {
    (s.*st.op)();
    EXPECT_EQ(s.state, st.state) << "step " << i;
    EXPECT_EQ(anim.GetBool("move"), st.move) << "step " << i;
    EXPECT_EQ(anim.GetBool("sad"), st.sad) << "step " << i;
    EXPECT_EQ(anim.GetBool("win"), st.win) << "step " << i;
    ++i;
  }
}

TEST_F(SeekerTest, StartGameTakesTheListAndTheWallMask) {
  Seeker& s = seeker();
  // The mask is static and outlives a single seeker; clearing it proves that this StartGame call
  // fills it.
  Seeker::wallBitmask = 0;
  int started = 0, stopped = 0;
  Subscription a = s.OnStartGame.Subscribe([&] { ++started; });
  Subscription b = s.OnStopGame.Subscribe([&] { ++stopped; });
  s.catchDistance = 3.0f;
  s.StartGame();
  EXPECT_TRUE(s.IsPlaying());
  EXPECT_FLOAT_EQ(s.catchDistanceSqr, 9.0f);
  // Comparing addresses shows that the seeker reads the manager's own list rather than a copy.
  EXPECT_EQ(&s.hiders.list(), &manager->hiders);
  EXPECT_EQ(Seeker::wallBitmask, Layers::MaskOf(Layer::Wall) | Layers::MaskOf(Layer::Door));
  s.StopGame();
  EXPECT_FALSE(s.IsPlaying());
  EXPECT_EQ(started, 1);
  EXPECT_EQ(stopped, 1);
}

}  // namespace
}  // namespace cubby::game
