// The built-in player in an in-process session: as the seeker it finds, closes on and catches a
// walking hider; as a hider it leaves the seeker's cone and frees a caught team-mate when the
// seeker is far; everything it does arrives as touches on the joystick; the script's bot steps
// start and stop it; and it follows the player's controller to the next level's character.
#include <gtest/gtest.h>

#include "engine/input/InputSystem.h"
#include "engine/input/SyntheticPointer.h"
#include "engine/platform/AutomationScript.h"
#include "game/characters/Hider.h"
#include "game/characters/Seeker.h"
#include "tests/game/bot/BotFixture.h"

namespace cubby::game::testing {
namespace {

// The seeker's catch test with a longer reach, on the world as it is (the bot's own judgement is
// delayed; the test checks the truth).
bool InCone(Seeker& s, Hider& h, float reach) {
  const Vec3 d = h.transform()->position() - s.transform()->position();
  return d.Length() < reach &&
         Vec3::Dot(d.Normalized(), s.transform()->forward()) > Seeker::kCatchCone;
}

TEST_F(BotTest, AsTheSeekerItFindsClosesOnAndCatchesAWalkingHider) {
  PlayerSeeker();
  // The hider starts behind the seeker's back, out of its cone, and walks between hide points.
  Place(seeker(), {0, 0, 0}, 0);
  Place(hider(1), {-3, 0, -5});
  AIHider(1);
  StartAll(false);
  BotOn();
  float closest = FlatDistance(seeker().transform()->position(), hider(1).transform()->position());
  const bool caught = Run(60, [&] {
    closest = std::min(
        closest, FlatDistance(seeker().transform()->position(), hider(1).transform()->position()));
    return hider(1).state == Hider::State::Caught;
  });
  EXPECT_TRUE(caught) << "closest approach " << closest << " m";
  EXPECT_LT(closest, seeker().catchDistance);
  Run(1);
  EXPECT_EQ(bot->activity(), PlayerBot::Activity::Searching)
      << "with its only hider caught, it searches on";
}

TEST_F(BotTest, AsAHiderItWalksOutOfTheSeekersCone) {
  // The seeker stands 3.5 m behind the player's hider, facing it: inside the cone, a step beyond
  // its reach. It has no controller, so only the hider's own walk can take it out.
  PlayerHider(0);
  Place(hider(0), {0, 0, 0});
  Place(seeker(), {0, 0, -3.5f}, 0);
  StartAll();
  BotOn();
  const float reach = seeker().catchDistance + 2.0f;
  ASSERT_TRUE(InCone(seeker(), hider(0), reach));
  EXPECT_TRUE(Run(3, [&] { return !InCone(seeker(), hider(0), reach); }))
      << "still in the cone after 3 s";
  Run(2);
  EXPECT_FALSE(InCone(seeker(), hider(0), reach)) << "and it stays out";
}

TEST_F(BotTest, ItsInputArrivesAsTouchesOnTheJoystickAndNothingElseMovesTheCharacter) {
  HiderPlayerController& control = PlayerHider(0);
  Place(hider(0), {0, 0, 0});
  Place(seeker(), {0, 0, -3.5f}, 0);
  StartAll();
  BotOn();
  bool touched = false, steered = false;
  Run(1.5, [&] {
    const Touch* t = InputSystem::Of(world()).FindTouch(SyntheticPointer::kDefaultFinger);
    touched = touched || t != nullptr;
    steered = steered || (joystick->IsTouched() && control.isMoving);
    return false;
  });
  EXPECT_TRUE(touched) << "the bot's finger is a touch of the input";
  EXPECT_TRUE(steered) << "the joystick it touches walks the hider";
  const Vec3 moved = hider(0).transform()->position();
  EXPECT_GT(FlatDistance(moved, {0, 0, 0}), 1.0f);

  // Without the joystick the same bot gets nowhere: it has no other way to move the hider.
  control.joystick = nullptr;
  Place(hider(0), {0, 0, 0});
  Place(seeker(), {0, 0, -3.5f}, 0);
  Run(1.5);
  EXPECT_LT(FlatDistance(hider(0).transform()->position(), {0, 0, 0}), 1e-3f);
}

TEST_F(BotTest, AsAHiderItFreesACaughtTeamMateWhenTheSeekerIsFar) {
  PlayerHider(0);
  Place(hider(0), {-5, 0, 5});
  Place(hider(2), {-5, 0, 1});
  AIHider(2);
  // The seeker stands over 6 m from the caught hider looking away from it, in the player's
  // sight.
  Place(seeker(), {1, 0, -1}, 135);
  StartAll();
  hider(2).GetCaught();
  Hider* rescuer = nullptr;
  Subscription sub = hider(2).OnGetReleased.Subscribe([&](Hider& by, Hider&) { rescuer = &by; });
  BotOn();
  EXPECT_TRUE(Run(10, [&] { return rescuer != nullptr; }));
  EXPECT_EQ(rescuer, &hider(0)) << "freed by the player's hider";
}

TEST_F(BotTest, ItLeavesACaughtTeamMateWhileTheSeekerStandsByIt) {
  PlayerHider(0);
  Place(hider(0), {-5, 0, 5});
  Place(hider(2), {-5, 0, 0});
  Place(seeker(), {-5, 0, -3}, 180);  // three metres from the caught hider, looking away
  StartAll();
  hider(2).GetCaught();
  BotOn();
  Run(4);
  EXPECT_EQ(hider(2).state, Hider::State::Caught);
  EXPECT_GT(FlatDistance(hider(0).transform()->position(), hider(2).transform()->position()), 1.0f);
}

TEST_F(BotTest, ACatchOutOfViewTellsItTheSeekerIsThere) {
  // The team-mate is caught in the far corner, out of the player's sight: the seeker that caught
  // it is there too, unseen, so the bot does not walk into it.
  PlayerHider(0);
  Place(hider(0), {-6, 0, 6});
  Place(hider(2), {6, 0, -6});
  Place(seeker(), {6, 0, -4.5f}, 0);
  StartAll();
  BotOn();
  Run(1);
  hider(2).GetCaught();
  bool setOut = false;
  Run(4, [&] {
    setOut = setOut || bot->activity() == PlayerBot::Activity::Rescuing;
    return false;
  });
  EXPECT_FALSE(setOut) << "it never set out to free it";
  EXPECT_EQ(hider(2).state, Hider::State::Caught);
  EXPECT_GT(FlatDistance(hider(0).transform()->position(), hider(2).transform()->position()), 8.0f);
}

TEST_F(BotTest, ScriptBotStepsStartAndStopIt) {
  HiderPlayerController& control = PlayerHider(0);
  Place(hider(0), {0, 0, 0});
  Place(seeker(), {0, 0, -3.5f}, 0);
  StartAll();
  AutomationScript script = AutomationScript::Parse(
      "{\"wait_frames\":10}\n{\"bot\":\"on\"}\n{\"wait_frames\":30}\n{\"bot\":\"off\"}\n");
  ASSERT_TRUE(script.ok()) << script.ErrorText();
  session->SetScript(script.steps());
  Run(9.0 * kFrame);
  EXPECT_EQ(FlatDistance(hider(0).transform()->position(), {0, 0, 0}), 0.0f) << "not on yet";
  Run(31.0 * kFrame);
  EXPECT_TRUE(control.isMoving) << "on: it runs from the seeker";
  Run(3.0 * kFrame);
  EXPECT_EQ(bot->activity(), PlayerBot::Activity::Off);
  EXPECT_EQ(InputSystem::Of(world()).FindTouch(SyntheticPointer::kDefaultFinger), nullptr)
      << "off: its finger is lifted";
  const Vec3 stopped = hider(0).transform()->position();
  Run(1);
  EXPECT_EQ(hider(0).transform()->position(), stopped);
  EXPECT_FALSE(control.isMoving);
}

TEST_F(BotTest, ItFollowsThePlayerControllerToTheNextCharacter) {
  PlayerHider(0);
  Place(hider(0), {0, 0, 0});
  Place(seeker(), {0, 0, -3.5f}, 0);
  StartAll();
  BotOn();
  Run(1);
  ASSERT_GT(FlatDistance(hider(0).transform()->position(), {0, 0, 0}), 0.5f);

  // The next level: new characters, and this time the player seeks.
  manager->Clear();
  Run(0.5);
  manager->Spawn();
  for (int i = 0; i < 6; ++i) Place(hider(i), {100.0f + 10.0f * static_cast<float>(i), 0, 100});
  Place(seeker(), {0, 0, 0}, 0);
  Place(hider(1), {0, 0, 5});  // in plain view
  PlayerSeeker();
  StartAll(false);
  EXPECT_TRUE(Run(5, [&] { return hider(1).state == Hider::State::Caught; }));
}

class DoorRoomBotTest : public BotTest {
 protected:
  const Room& Level() override { return DoorRoom(); }
};

TEST_F(DoorRoomBotTest, ItNeverHeadsForAPlaceOnlyADoorLeadsTo) {
  // The hide points beyond the door are the farthest from the seeker, but a door is solid to the
  // player's mover: walking there would only press the hider against it, moving and heard.
  PlayerHider(0);
  Place(hider(0), {-4, 0, 4});
  Place(seeker(), {-4, 0, -5}, 180);
  StartAll();
  BotOn();
  bool beyond = false;
  Run(4, [&] {
    beyond = beyond || (bot->walking() && bot->goal().x > 0);
    return false;
  });
  EXPECT_FALSE(beyond);
  EXPECT_LT(hider(0).transform()->position().x, -0.3f);
}

TEST(PlayerBotInstall, OneBotStaysAcrossSceneLoads) {
  World world;
  world.RegisterScene({0, "a", [](World& w) { w.CreateGameObject("A"); }});
  world.RegisterScene({1, "b", [](World& w) { w.CreateGameObject("B"); }});
  ASSERT_TRUE(world.LoadScene(0));
  PlayerBot& bot = PlayerBot::Install(world);
  EXPECT_EQ(&PlayerBot::Install(world), &bot) << "a second install finds the first";
  ASSERT_TRUE(world.LoadScene(1));
  world.Tick(0.02f);
  EXPECT_EQ(world.FindObjectsOfType<PlayerBot>(), std::vector<PlayerBot*>{&bot});
  EXPECT_EQ(&PlayerBot::Install(world), &bot);
}

}  // namespace
}  // namespace cubby::game::testing
