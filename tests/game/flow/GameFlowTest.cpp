// The level flow driven through a session: which template a level number plays, the level start's
// timeline, every outcome, the rewards, and replay, next and skip.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Text.h"
#include "game/characters/HiderAIController.h"
#include "game/characters/HiderPlayerController.h"
#include "game/characters/SeekerAIController.h"
#include "game/characters/SeekerPlayerControler.h"
#include "game/level/CharacterPoints.h"
#include "game/level/CoinController.h"
#include "tests/game/flow/FlowFixture.h"

namespace cubby::game::testing {
namespace {

using core::GameMode;

// Levels count from 1 and template indices from 0, so the index is (level - 1) % count. Level 8 of
// 8 gives 7 % 8 = 7, the last template, and level 9 wraps round to 8 % 8 = 0. With one template,
// every level lands on 0.
TEST(GameFlowTemplateIndex, LevelsCycleThroughTheTemplatesInOrder) {
  struct Case {
    int level, count, index;
  };
  for (Case c : {Case{1, 3, 0}, Case{2, 3, 1}, Case{3, 3, 2}, Case{4, 3, 0}, Case{7, 3, 0},
                 Case{9, 8, 0}, Case{8, 8, 7}, Case{5, 1, 0}})
    EXPECT_EQ(GameFlow::TemplateIndex(c.level, c.count), c.index)
        << "level " << c.level << " of " << c.count;
}

class GameFlowTest : public FlowFixture {};

// Sets the record's level by hand and calls OnReplay, which loads whatever level the record holds
// without moving it. One session serves all the cases, so each load also has to clear away the
// level before it.
TEST_F(GameFlowTest, EachLevelNumberLoadsItsTemplateAndResetsTheLevel) {
  Build({Room("T0"), Room("T1", 30, 4.9f), Room("T2")});
  struct Case {
    int level;
    const char* name;
    // A whole number, though the level data holds a float: T1's 4.9 becomes 4, so the fraction is
    // dropped rather than rounded.
    int minimum;
  };
  for (Case c :
       {Case{1, "T0", 6}, Case{2, "T1", 4}, Case{3, "T2", 6}, Case{4, "T0", 6}, Case{7, "T0", 6}}) {
    // Something of the level before that a load must reset.
    flow->collectedCoin = 9;
    // With the coins above and the catches below, this stands for a level that was already
    // decided; a load that left it set would fail the gameEnd check further down.
    flow->gameEnd = true;
    flow->caughtHiderCount = 2;
    record().level = c.level;
    flow->OnReplay();
    Step(1);
    SCOPED_TRACE(c.level);
    ASSERT_TRUE(flow->levelInstance);
    EXPECT_EQ(flow->levelInstance->gameObject()->name(), c.name);
    EXPECT_EQ(flow->minCaughtHiderCount, c.minimum);
    EXPECT_EQ(flow->collectedCoin, 0);
    EXPECT_FALSE(flow->gameEnd);
    EXPECT_EQ(flow->caughtHiderCount, 0);
    // The clock is loaded with the duration plus a quarter second, 30 + 0.25. It still holds the
    // full value after a frame because it does not run on the start screen.
    EXPECT_FLOAT_EQ(flow->time, 30.25f);
    EXPECT_EQ(manager->hiders.size(), 6u);
    EXPECT_EQ(world().FindObjectsOfType<LevelController>().size(), 1u) << "the old level stays";
    // The event carries the level number as it is, but the template as its zero-based index: level
    // 7 reports template 6 % 3 = 0.
    EXPECT_EQ(Named("level_loaded").back().fields,
              (Json{{"level", c.level}, {"template", (c.level - 1) % 3}}));
  }
}

// Build has already run the frame that loads the level, so the start pose is checked straight
// away. The second half lets two seconds pass with no mode picked and expects nothing to have
// moved.
TEST_F(GameFlowTest, ALoadedLevelWaitsOnTheStartScreenWithTheCameraInItsStartPose) {
  Build({Room("T0")});
  EXPECT_TRUE(startView->inactiveOnPlayGame->activeSelf());
  EXPECT_FALSE(flow->isPlaying);
  const Vec3 centre = LevelData::Fallback().startCenter;
  // 45 degrees down, 30 m back from the centre along the view.
  Vec3 back = camera->transform()->position() - centre;
  EXPECT_NEAR(back.Length(), 30.0f, 1e-3f);
  // The height is 30 * sin 45, about 21.21 m. With x at zero, the rest of the 30 m lies along z,
  // so the camera looks straight along that axis.
  EXPECT_NEAR(back.y, 30.0f * std::sin(45.0f * 3.14159265f / 180.0f), 1e-3f);
  EXPECT_NEAR(back.x, 0.0f, 1e-4f);
  // The seeker on the centre, hiders 0 to 5 on start points 3, 5, 1, 2, 4 and 0.
  const CharacterPoints& points = *flow->levelInstance->characterPoints;
  const int expectedPoint[6] = {3, 5, 1, 2, 4, 0};
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(hider(i).transform()->position(), points.GetPosition(expectedPoint[i])) << i;
  // Nobody moves before a mode is picked.
  Vec3 before = hider(0).transform()->position();
  RunFor(2.0);
  EXPECT_EQ(hider(0).transform()->position(), before);
  // Standing still is not just a paused controller: the component is not attached at all until a
  // mode has been picked.
  EXPECT_EQ(hider(0).gameObject()->GetComponent<HiderAIController>(), nullptr);
  EXPECT_EQ(seeker().transform()->position(), centre);
}

// When each step of the start happens, in both modes: the countdown numbers, the controllers at
// 0.5 s, the follow camera, and the timer and the seeker at 5.4 s.
TEST_F(GameFlowTest, TheStartFollowsItsTimelineInBothModes) {
  // Each pass builds a new session, but the event list belongs to the fixture and outlives it. It
  // has to be cleared first, or the counts of countdown, level_started and mode events would
  // include the pass before.
  for (GameMode mode : {GameMode::Hide, GameMode::Seek}) {
    SCOPED_TRACE(mode == GameMode::Hide ? "hide" : "seek");
    events.clear();
    Build({Room("T0")});
    // Build has already stepped one frame, so the game time is not zero here. Every time on the
    // timeline is measured from this value.
    const double start = Now();
    if (mode == GameMode::Hide)
      flow->OnPlayModeHide();
    else
      flow->OnPlayModeSeek();
    EXPECT_TRUE(flow->isPlaying);
    EXPECT_FALSE(startView->inactiveOnPlayGame->activeSelf());

    // RunFor rounds to whole 0.02 s frames, so the probes sit a little to each side of a step: 23
    // frames reach 0.46 s, and 4 more reach 0.54 s, around the 0.5 s mark.
    RunFor(0.46);
    EXPECT_EQ(hider(1).gameObject()->GetComponent<HiderAIController>(), nullptr)
        << "attached before 0.5 s";
    RunFor(0.08);
    Hider& h0 = hider(0);
    // The mode decides who the player is: hider 0 in Hide, with a computer seeker, and the seeker
    // in Seek, with hider 0 under the computer like the others. Hiders 1 to 5 are on the AI layer
    // in both modes.
    if (mode == GameMode::Hide) {
      EXPECT_NE(h0.gameObject()->GetComponent<HiderPlayerController>(), nullptr);
      EXPECT_NE(h0.gameObject()->GetComponent<CharacterController>(), nullptr);
      EXPECT_TRUE(h0.isPlayer);
      EXPECT_TRUE(h0.canRescueOthers);
      EXPECT_NE(seeker().gameObject()->GetComponent<SeekerAIController>(), nullptr);
      EXPECT_EQ(h0.gameObject()->layer(), Layer::Player);
    } else {
      EXPECT_NE(h0.gameObject()->GetComponent<HiderAIController>(), nullptr);
      EXPECT_FALSE(h0.canRescueOthers);
      EXPECT_NE(seeker().gameObject()->GetComponent<SeekerPlayerControler>(), nullptr);
      EXPECT_TRUE(seeker().isPlayer);
      EXPECT_EQ(seeker().gameObject()->layer(), Layer::Player);
    }
    for (int i = 1; i < 6; ++i) EXPECT_EQ(hider(i).gameObject()->layer(), Layer::AI);
    EXPECT_TRUE(h0.IsPlaying()) << "the hiders start at 0.5 s";
    EXPECT_FALSE(seeker().IsPlaying()) << "the seeker waits for the countdown";
    EXPECT_EQ(follow->enabled(), false);

    RunFor(0.3);  // 0.84 s
    EXPECT_EQ(follow->enabled(), mode == GameMode::Hide) << "Hide: follow on at 0.75 s";

    // Together with the 0.1 s below, this brackets 5.4 s: at 5.34 s the timer, the seeker and the
    // radar are all still off, and at 5.44 s all three are on.
    RunFor(4.5);  // 5.34 s
    EXPECT_FALSE(flow->isCountdownPlayingTime);
    EXPECT_FALSE(radar->gameObject()->activeSelf());
    RunFor(0.1);  // 5.44 s
    EXPECT_TRUE(flow->isCountdownPlayingTime);
    EXPECT_TRUE(seeker().IsPlaying());
    EXPECT_TRUE(radar->gameObject()->activeSelf());
    // When the player seeks, the hiders' bodies go to the Invisible layer. The camera move begins
    // at 5.4 s and takes 0.75 s, ending at about 6.15 s; the 0.8 s below reaches 6.24 s, just past
    // it.
    if (mode == GameMode::Seek) {
      EXPECT_FALSE(follow->enabled()) << "Seek: follow on only after the 0.75 s move";
      for (int i = 0; i < 6; ++i)
        EXPECT_EQ(hider(i).seekerInvisibleObjects[0]->layer(), Layer::Invisible);
      RunFor(0.8);
      EXPECT_TRUE(follow->enabled());
    }

    std::vector<LoggedEvent> numbers = Named("countdown");
    ASSERT_EQ(numbers.size(), 4u);
    // The numbers 3, 2, 1 and 0 are not evenly spaced: the gaps are 1, 2 and 2 seconds. The level
    // starts 0.4 s after the zero. Events can only fall on frames, hence the tolerance of one
    // frame.
    const double expected[4] = {0.0, 1.0, 3.0, 5.0};
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(numbers[i].fields["second"], 3 - i);
      EXPECT_NEAR(numbers[i].time - start, expected[i], kFrame + 1e-6) << "number " << 3 - i;
    }
    ASSERT_EQ(Named("level_started").size(), 1u);
    EXPECT_NEAR(Named("level_started")[0].time - start, 5.4, kFrame + 1e-6);
    ASSERT_EQ(Named("mode").size(), 1u);
    EXPECT_EQ(Named("mode")[0].fields["mode"], mode == GameMode::Hide ? "hide" : "seek");
  }
}

TEST_F(GameFlowTest, HideModeDrawsThePlayersHiderAgainThroughWallsAndAsItsOutline) {
  Build({Room("T0")});
  // Both materials must be set before the mode is picked, since the start puts them on the
  // player's hider within the 0.6 s that follow.
  flow->materialHiddenWall = Material::HiddenSilhouette(Color::White());
  flow->materialOutline = Material::Outline(Color::White(), 0.05f);
  Renderer* body = hider(0).seekerInvisibleObjects[0]->GetComponent<Renderer>();
  ASSERT_NE(body, nullptr);
  // Taken before the start replaces the list, so the hider's first material can be compared with
  // what it wore before.
  std::shared_ptr<Material> own = body->sharedMaterial();
  flow->OnPlayModeHide();
  RunFor(0.6);
  ASSERT_EQ(body->sharedMaterials().size(), 3u);
  // Its own look, drawn after the see-through pass.
  const Material& first = *body->sharedMaterials()[0];
  EXPECT_EQ(first.shader(), own->shader());
  EXPECT_EQ(first.color(), own->color());
  // Slot 0 must draw later than the see-through pass, so its queue is raised. That is done on a
  // separate material: raising it on the shared one would change every other renderer that uses
  // it, which the check on own guards against.
  EXPECT_GT(first.renderQueue, flow->materialHiddenWall->renderQueue);
  EXPECT_EQ(own->renderQueue, RenderQueue::Geometry) << "the shared material stays as it was";
  EXPECT_EQ(body->sharedMaterials()[1], flow->materialHiddenWall);
  EXPECT_EQ(body->sharedMaterials()[2], flow->materialOutline);
  EXPECT_EQ(hider(1).seekerInvisibleObjects[0]->GetComponent<Renderer>()->sharedMaterials().size(),
            1u);
}

// The limit is strict: with a duration of 2 the clock holds 2.25 s, and the outcome must come
// after more than 2.25 s but no later than one frame beyond that.
TEST_F(GameFlowTest, TheLevelTimesOutOnTheFirstFrameMoreThanItsDurationAndAQuarterAfterTheStart) {
  Build({Room("T0", 2.0f)});
  flow->OnPlayModeHide();
  RunFor(0.6);
  // Called after the controllers are attached at 0.5 s, so that step cannot set the flags again,
  // and before the seeker starts at 5.4 s, so no catch can slip in first.
  ByHandOnly();
  RunFor(4.8);  // 5.4 s: the timer starts
  ASSERT_TRUE(flow->isCountdownPlayingTime);
  const double started = Named("level_started").at(0).time;
  ASSERT_TRUE(session().RunUntilEvent("outcome", 10.0));
  const double ran = Named("outcome").at(0).time - started;
  EXPECT_GT(ran, 2.25);
  EXPECT_LE(ran, 2.25 + kFrame + 1e-6);
  EXPECT_FALSE(flow->isPlaying);
}

// The outcome table: how the level ends in each mode, what sounds, what the characters end in.
TEST_F(GameFlowTest, EveryOutcomeEndsTheLevelAsTheTableSays) {
  enum class Act { CatchPlayer, CatchSix, TimeOutWith };
  // One way for a level to end. seekerState is compared only when seekerPlaying is false, and
  // freeHiderState only when hidersPlaying is false, because characters that play on keep changing
  // state.
  struct Row {
    const char* what;
    GameMode mode;
    Act act;
    int caught;  // for TimeOutWith: hiders caught before the time runs out
    bool win;
    const char* reason;
    bool seekerPlaying;
    Seeker::State seekerState;
    bool hidersPlaying;
    Hider::State freeHiderState;
  };
  // The 4.9 minimum given to Build counts as 4, so the two Seek time-outs lie on each side of it:
  // 4 caught wins and 3 loses. When the player's hider is caught, the seeker and the other hiders
  // play on; the other endings stop them.
  const Row rows[] = {
      {"hide, player caught", GameMode::Hide, Act::CatchPlayer, 0, false, "player_caught", true,
       Seeker::State::Seek, true, Hider::State::Move},
      {"hide, time out", GameMode::Hide, Act::TimeOutWith, 2, true, "time_out", false,
       Seeker::State::Lose, false, Hider::State::Win},
      {"seek, six caught", GameMode::Seek, Act::CatchSix, 0, true, "all_caught", false,
       Seeker::State::Win, false, Hider::State::Caught},
      {"seek, time out at the minimum", GameMode::Seek, Act::TimeOutWith, 4, true, "time_out",
       false, Seeker::State::Lose, false, Hider::State::Idle},
      {"seek, time out below the minimum", GameMode::Seek, Act::TimeOutWith, 3, false, "time_out",
       false, Seeker::State::Lose, false, Hider::State::Win},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    events.clear();
    Build({Room("T0", 3.0f, 4.9f)});
    if (row.mode == GameMode::Hide)
      flow->OnPlayModeHide();
    else
      flow->OnPlayModeSeek();
    RunFor(0.6);
    ByHandOnly();
    // Brings the clock to 5.6 s, about 0.2 s into a level that times out after 3.25 s, which
    // leaves room to make the catches first.
    RunFor(5.0);  // the level runs
    ASSERT_TRUE(seeker().IsPlaying());
    switch (row.act) {
      case Act::CatchPlayer:
        hider(0).GetCaught();
        break;
      case Act::CatchSix:
        for (int i = 0; i < 6; ++i) hider(i).GetCaught();
        break;
      case Act::TimeOutWith:
        // Catches from hider 5 downwards, so hider 1 stays free to be checked: 4 catches take
        // hiders 5, 4, 3 and 2.
        for (int i = 0; i < row.caught; ++i) hider(5 - i).GetCaught();
        ASSERT_TRUE(session().RunUntilEvent("outcome", 10.0));
        break;
    }
    Step(1);
    std::vector<LoggedEvent> outcome = Named("outcome");
    ASSERT_EQ(outcome.size(), 1u);
    EXPECT_EQ(outcome[0].fields, (Json{{"result", row.win ? "win" : "lose"},
                                       {"mode", row.mode == GameMode::Hide ? "hide" : "seek"},
                                       {"reason", row.reason}}));
    EXPECT_TRUE(flow->gameEnd);
    EXPECT_EQ(win->isPlaying(), row.win);
    EXPECT_EQ(lose->isPlaying(), !row.win);
    EXPECT_EQ(seeker().IsPlaying(), row.seekerPlaying);
    if (!row.seekerPlaying) {
      EXPECT_EQ(seeker().state, row.seekerState);
    }
    // Hider 1 is never caught here except by the six-catch row.
    EXPECT_EQ(hider(1).IsPlaying(), row.hidersPlaying);
    if (!row.hidersPlaying) {
      EXPECT_EQ(hider(1).state, row.freeHiderState);
    }
    if (row.act == Act::TimeOutWith && row.caught > 0) {
      EXPECT_EQ(hider(5).state, Hider::State::Caught) << "a caught hider stays caught";
    }
    // A win holds the blocker up for 3 s before its screen; a loss never shows it.
    EXPECT_EQ(blocker->activeSelf(), row.win);
    // Long enough for the 3 s blocker, and also for the level's clock: 5.6 + 0.02 + 3.1 = 8.72 s
    // is past the time-out at about 5.4 + 3.25 = 8.65 s. A time-out reported after an earlier
    // outcome would therefore show up in the count below.
    RunFor(3.1);
    EXPECT_FALSE(blocker->activeSelf());
    EXPECT_EQ(Named("outcome").size(), 1u) << "one outcome per level";
  }
}

// Being caught decides the level for the player, yet the count goes on. The sixth catch still
// stops the seeker in its Win state, but the outcome already written stands, with its reason
// unchanged.
TEST_F(GameFlowTest, AfterThePlayerIsCaughtLaterCatchesStillCountWithoutASecondOutcome) {
  Build({Room("T0")});
  flow->OnPlayModeHide();
  RunFor(0.6);
  ByHandOnly();
  RunFor(5.0);
  ASSERT_TRUE(seeker().IsPlaying());
  hider(0).GetCaught();
  EXPECT_FALSE(hider(0).canBeRescued);
  EXPECT_TRUE(seeker().IsPlaying()) << "the seeker plays on behind the lose screen";
  for (int i = 1; i < 6; ++i) hider(i).GetCaught();
  // The player's own hider counts too: 1 + 5 = 6.
  EXPECT_EQ(flow->caughtHiderCount, 6);
  EXPECT_FALSE(seeker().IsPlaying());
  EXPECT_EQ(seeker().state, Seeker::State::Win);
  ASSERT_EQ(Named("outcome").size(), 1u);
  EXPECT_EQ(Named("outcome")[0].fields["reason"], "player_caught");
  EXPECT_EQ(Named("caught").size(), 6u);
}

// No mode is picked here, so the event's "hide" is the mode the flow holds from the beginning. The
// shortcut needs neither a running level nor a catch.
TEST_F(GameFlowTest, TheSpaceKeyOnTheStartScreenWinsTheLevel) {
  Build({Room("T0")});
  session().Key("space");
  Step(1);
  ASSERT_EQ(Named("outcome").size(), 1u);
  EXPECT_EQ(Named("outcome")[0].fields,
            (Json{{"result", "win"}, {"mode", "hide"}, {"reason", "shortcut"}}));
  EXPECT_EQ(seeker().state, Seeker::State::Win);
  EXPECT_TRUE(blocker->activeSelf());
}

// The count goes 1, 2, back to 1 on the release, and 2 again. Pay follows catches rather than the
// count: three catches at 5 make 15. Two caught is below the minimum of 4 and below all six, so
// the level stays open.
TEST_F(GameFlowTest, ASeekCatchReleaseAndRecatchMovesTheCountAndPaysEachCatch) {
  Build({Room("T0", 30.0f, 4.0f)});
  const int coins = record().coin;
  flow->OnPlayModeSeek();
  RunFor(0.6);
  ByHandOnly();
  RunFor(5.0);
  hider(1).GetCaught();
  hider(2).GetCaught();
  EXPECT_EQ(hider(1).seekerInvisibleObjects[0]->layer(), Layer::Default) << "caught: shown";
  hider(1).GetReleased(hider(3));
  // The layer follows the catch: a caught hider is shown to the seeking player, and a freed one is
  // hidden again.
  EXPECT_EQ(hider(1).seekerInvisibleObjects[0]->layer(), Layer::Invisible);
  EXPECT_EQ(flow->caughtHiderCount, 1);
  hider(1).GetCaught();
  EXPECT_EQ(flow->caughtHiderCount, 2);
  EXPECT_EQ(record().coin, coins + 15) << "5 a catch, a release takes nothing back";
  EXPECT_EQ(flow->rescuedHiderCount, 0) << "a computer's rescue is not the player's";
  EXPECT_EQ(Named("released").at(0).fields,
            (Json{{"hider", 1}, {"rescuer", 3}, {"by_player", false}}));
}

// The player's hider frees two team-mates and picks up coins worth 3; a computer hider's coin
// pays nothing. The coins are credited when earned and stay after a loss.
TEST_F(GameFlowTest, RescuesAndCoinsPayThePlayerAtOnceAndStayAfterALoss) {
  LevelData room = Room("T0");
  // The values 1, 2 and 4 differ so that any sum tells which coins were paid: the player's two
  // make 3, and the computer's would add 4.
  room.coins = {{{4, 0.5f, 4}, 1}, {{-4, 0.5f, 4}, 2}, {{4, 0.5f, -4}, 4}};
  Build({room});
  const int coins = record().coin;
  flow->OnPlayModeHide();
  RunFor(0.6);
  ByHandOnly();
  // The computer's hiders stand still, so nobody walks over a coin by chance.
  for (int i = 1; i < 6; ++i) hider(i).StopGame();
  Hider& player = hider(0);
  for (int mate : {1, 2}) {
    hider(mate).GetCaught();
    // Releasing directly works although ByHandOnly has cleared canRescueOthers. Passing the
    // player's hider as the rescuer is what makes the release count and pay.
    hider(mate).GetReleased(player);
  }
  // Walk-ins: the characters' triggers collect the coins on the next physics step.
  player.transform()->SetPosition({4, 0, 4});
  RunFor(0.1);
  player.transform()->SetPosition({-4, 0, 4});
  RunFor(0.1);
  hider(4).transform()->SetPosition({4, 0, -4});
  RunFor(0.1);
  EXPECT_EQ(flow->rescuedHiderCount, 2);
  EXPECT_EQ(flow->collectedCoin, 3);
  // Two rescues at 5 and coins worth 1 + 2 give 13. The catches add nothing in Hide, and the start
  // screen's coin text already shows the new total.
  EXPECT_EQ(record().coin, coins + 13);
  EXPECT_EQ(startView->textCoin->text(), std::to_string(coins + 13));
  std::vector<LoggedEvent> picked = Named("coin");
  ASSERT_EQ(picked.size(), 3u);
  EXPECT_EQ(picked[0].fields, (Json{{"value", 1}, {"by_player", true}}));
  EXPECT_EQ(picked[1].fields, (Json{{"value", 2}, {"by_player", true}}));
  EXPECT_EQ(picked[2].fields, (Json{{"value", 4}, {"by_player", false}}));
  EXPECT_EQ(Named("released").at(1).fields,
            (Json{{"hider", 2}, {"rescuer", 0}, {"by_player", true}}));
  player.GetCaught();
  EXPECT_EQ(Named("outcome").at(0).fields["result"], "lose");
  EXPECT_EQ(record().coin, coins + 13);
}

// The steps build on each other, each starting from the level the last one left. Replay keeps the
// level, while Next and Skip both add one: from 2 it goes 2, 3, 3, 4, 5. Level 4 wraps to T0,
// since 3 % 3 = 0.
TEST_F(GameFlowTest, ReplayNextAndSkipMoveTheRecordsLevel) {
  Build({Room("T0"), Room("T1"), Room("T2")}, 2);
  enum class Out { Replay, Next, Skip };
  struct Way {
    Out way;
    int level;
    bool replay;
    const char* name;
  };
  const Way steps[] = {{Out::Replay, 2, true, "T1"},
                       {Out::Next, 3, false, "T2"},
                       {Out::Replay, 3, true, "T2"},
                       {Out::Skip, 4, false, "T0"},
                       {Out::Skip, 5, false, "T1"}};
  for (const Way& s : steps) {
    // Each load returns to the start screen, so a mode has to be picked again on every pass.
    flow->OnPlayModeSeek();
    RunFor(0.6);
    // The shortcut also works during the countdown, so there is no need to wait for the level to
    // start at 5.4 s.
    session().Key("space");  // decide the level
    RunFor(0.1);
    ASSERT_TRUE(flow->gameEnd);
    switch (s.way) {
      case Out::Replay:
        flow->OnReplay();
        break;
      case Out::Next:
        flow->OnNext();
        break;
      case Out::Skip:
        flow->OnSkip();
        break;
    }
    EXPECT_FALSE(follow->enabled());
    Step(1);
    SCOPED_TRACE(s.level);
    EXPECT_EQ(record().level, s.level);
    EXPECT_EQ(flow->isReplay, s.replay);
    EXPECT_EQ(flow->levelInstance->gameObject()->name(), s.name);
    EXPECT_FALSE(flow->gameEnd);
    EXPECT_FALSE(flow->isPlaying);
    EXPECT_TRUE(startView->inactiveOnPlayGame->activeSelf());
    EXPECT_EQ(startView->textLevel->text(), "关卡 " + std::to_string(s.level));
    // Exactly one level's characters are left after the frame: those of the level before must be
    // gone, not merely inactive or out of sight.
    EXPECT_EQ(world().FindObjectsOfType<Hider>().size(), 6u);
    EXPECT_EQ(world().FindObjectsOfType<Seeker>().size(), 1u);
    EXPECT_FALSE(radar->gameObject()->activeSelf());
  }
  EXPECT_EQ(flow->mode, GameMode::Seek) << "the mode stays from one level to the next";
}

// Unlike OnReplay, this skips the start screen: the flow is playing as soon as the call returns,
// with no mode picked again. The start's timeline runs afresh, so the player's controller is
// looked for only after its 0.5 s step.
TEST_F(GameFlowTest, ABoosterReplayStartsTheSameLevelAtOnceInTheSameMode) {
  Build({Room("T0"), Room("T1")}, 2);
  flow->OnPlayModeSeek();
  RunFor(0.6);
  session().Key("space");
  RunFor(0.1);
  flow->OnReplayLevelWithBooster();
  EXPECT_TRUE(flow->isPlaying);
  EXPECT_FALSE(startView->inactiveOnPlayGame->activeSelf());
  RunFor(0.6);
  EXPECT_NE(seeker().gameObject()->GetComponent<SeekerPlayerControler>(), nullptr);
  EXPECT_EQ(record().level, 2);
  EXPECT_EQ(flow->levelInstance->gameObject()->name(), "T1");
}

}  // namespace
}  // namespace cubby::game::testing
