// The ways out of a level through its panels, driven by taps on the buttons' names: the win
// panel 3 s after a win with the level's summary, next with and without the rating prompt,
// replay, the lose panel at once after a loss, the rewarded skip and the booster replays with the
// booster applied at its moment, and the layer switches put back when a level is cleared.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Layers.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "game/boosters/IgnoreWall.h"
#include "game/boosters/Invisibility.h"
#include "game/characters/SeekerPlayerControler.h"
#include "services/remoteconfig/RemoteConfigControl.h"
#include "tests/game/flow/FlowFixture.h"

namespace cubby::game::testing {
namespace {

using core::GameMode;

class AroundLevelTest : public FlowFixture {
 protected:
  void SetUp() override { services::RemoteConfigControl::ResetForTesting(); }
  void TearDown() override { services::RemoteConfigControl::ResetForTesting(); }
  // Taps the named button and runs the frame that delivers it.
  void Tap(const char* name) {
    ASSERT_TRUE(session().Tap(name)) << name << " cannot be tapped";
    Step(2);
  }
  // Starts a level in mode and wins it at once with the space shortcut.
  void WinAtOnce(GameMode m) {
    m == GameMode::Seek ? flow->OnPlayModeSeek() : flow->OnPlayModeHide();
    RunFor(0.6);
    session().Key("space");
    Step(1);
  }
  // A Hide level lost: the player's hider is caught once the controllers are on.
  void LoseHide() {
    flow->OnPlayModeHide();
    RunFor(0.6);
    ByHandOnly();
    hider(0).GetCaught();
    Step(1);
  }
  bool Shown(const Component* view) const { return view->gameObject()->activeSelf(); }
  std::vector<std::string> ScreenEvents() const {
    std::vector<std::string> out;
    for (const LoggedEvent& e : Named("screen"))
      out.push_back(e.fields.value("name", "") + (e.fields.value("open", false) ? "+" : "-"));
    return out;
  }
  bool Ignored(const char* a, const char* b) {
    return Physics::GetIgnoreLayerCollision(world(), Layers::NameToLayer(a),
                                            Layers::NameToLayer(b));
  }
};

// The blocker shown after a win is what every touch lands on until the win panel opens, so no
// finger reaches the screens under it in the wait.
TEST_F(AroundLevelTest, WhileTheBlockerIsUpEveryTouchLandsOnIt) {
  Build({Room("T0", 2.0f)});
  flow->OnPlayModeHide();
  ByHandOnly();
  const EventSystem& events = EventSystem::Of(world());
  const Vec2 points[] = {{540, 960}, {20, 20}, {1060, 1900}};
  RunFor(5.4 + 1.0);
  for (Vec2 p : points)
    EXPECT_NE(events.Raycast(p), blocker) << "in play, at " << p.x << "," << p.y;
  RunFor(1.25 + 0.1);  // the timer runs out: a Hide win
  ASSERT_TRUE(blocker->activeSelf());
  for (Vec2 p : points)
    EXPECT_EQ(events.Raycast(p), blocker) << "in the wait, at " << p.x << "," << p.y;
}

TEST_F(AroundLevelTest, AWinOpensItsPanelThreeSecondsLaterWithTheCountsOfThatMoment) {
  Build({Room("T0", 2.0f)});
  flow->OnPlayModeHide();
  ByHandOnly();
  RunFor(5.4 + 2.25 + 0.1);  // the timer runs out: a Hide win
  ASSERT_TRUE(flow->gameEnd);
  EXPECT_FALSE(Shown(winView));
  EXPECT_TRUE(blocker->activeSelf());
  // What happens in the wait still counts.
  flow->rescuedHiderCount = 2;
  flow->collectedCoin = 3;
  RunFor(3.0);
  ASSERT_TRUE(Shown(winView));
  EXPECT_FALSE(blocker->activeSelf());
  EXPECT_EQ(winView->textRescue->text(), "解救 2");
  EXPECT_EQ(winView->textRescueReward->text(), "10");
  EXPECT_EQ(winView->textCollectedReward->text(), "3");
  EXPECT_EQ(winView->textTotalReward->text(), "13");
  EXPECT_EQ(ScreenEvents().back(), "WinView+");
}

TEST_F(AroundLevelTest, SeekWinsSumUpTheCatches) {
  Build({Room("T0")});
  flow->OnPlayModeSeek();
  RunFor(0.6);
  ByHandOnly();
  for (int i = 0; i < 6; ++i) hider(i).GetCaught();  // the sixth ends the level
  RunFor(3.1);
  ASSERT_TRUE(Shown(winView));
  EXPECT_EQ(winView->textRescue->text(), "发现 6");
  EXPECT_EQ(winView->textTotalReward->text(), "30");
}

TEST_F(AroundLevelTest, NextAndReplayOnTheWinPanel) {
  Build({Room("T0"), Room("T1"), Room("T2")}, 1);
  WinAtOnce(GameMode::Hide);
  RunFor(3.1);
  Tap("NextButton");
  EXPECT_FALSE(Shown(winView));
  EXPECT_EQ(record().level, 2);
  EXPECT_EQ(flow->levelInstance->gameObject()->name(), "T1");
  EXPECT_TRUE(startView->inactiveOnPlayGame->activeSelf());
  WinAtOnce(GameMode::Hide);
  RunFor(3.1);
  Tap("WinReplayButton");
  EXPECT_EQ(record().level, 2);
  EXPECT_TRUE(flow->isReplay);
  EXPECT_EQ(flow->levelInstance->gameObject()->name(), "T1");
}

TEST_F(AroundLevelTest, TheSpinPaysTheMultiplierIntoTheRecord) {
  Build({Room("T0", 2.0f)});
  flow->OnPlayModeHide();
  ByHandOnly();
  RunFor(5.4 + 2.25 + 0.1);
  flow->collectedCoin = 7;
  record().coin = 7;  // already credited when picked up
  RunFor(3.0);
  ASSERT_TRUE(Shown(winView));
  Tap("SpinButton");
  const int m = winView->spinMutiply();
  EXPECT_EQ(record().coin, 7 + 7 * (m - 1));
  EXPECT_EQ(winView->textTotalReward->text(), std::to_string(7 * m));
  EXPECT_EQ(rewardedReports, (std::vector<std::string>{"spin ok"}));
  Tap("NextButton");
  EXPECT_EQ(startView->textCoin->text(), std::to_string(7 + 7 * (m - 1)));
}

TEST_F(AroundLevelTest, NextAtARatingLevelAsksFirstAndLoadsAsThePromptCloses) {
  Build({Room("T0"), Room("T1"), Room("T2")}, 1);
  services::RemoteConfigControl::rateLevels = {2, 3};
  WinAtOnce(GameMode::Hide);
  RunFor(3.1);
  Tap("NextButton");
  EXPECT_EQ(record().level, 2);
  ASSERT_TRUE(Shown(rateView));
  EXPECT_EQ(flow->levelInstance->gameObject()->name(), "T0") << "waits for the prompt";
  RunFor(0.6);
  Tap("Star2");
  Tap("RateSubmitButton");
  EXPECT_FALSE(record().rated) << "two stars";
  EXPECT_EQ(flow->levelInstance->gameObject()->name(), "T1");
  RunFor(0.5);
  EXPECT_FALSE(Shown(rateView));

  // Offered again at the next listed level; five stars rate for good.
  WinAtOnce(GameMode::Hide);
  RunFor(3.1);
  Tap("NextButton");
  ASSERT_TRUE(Shown(rateView));
  RunFor(0.6);
  Tap("RateSubmitButton");
  EXPECT_TRUE(record().rated);
  EXPECT_EQ(flow->levelInstance->gameObject()->name(), "T2");
  services::RemoteConfigControl::rateLevels = {4};
  RunFor(0.5);
  WinAtOnce(GameMode::Hide);
  RunFor(3.1);
  Tap("NextButton");
  EXPECT_FALSE(Shown(rateView)) << "rated: never asked again";
  EXPECT_EQ(record().level, 4);
  EXPECT_EQ(flow->levelInstance->gameObject()->name(), "T0");
}

TEST_F(AroundLevelTest, ALossOpensTheLosePanelAtOnceAndSkipNeedsAnAd) {
  Build({Room("T0"), Room("T1")}, 1);
  LoseHide();
  ASSERT_TRUE(Shown(loseView));
  EXPECT_TRUE(loseView->objectModeHide->activeSelf());
  EXPECT_EQ(ScreenEvents().back(), "LoseView+");
  adsReady = false;
  Tap("SkipButton");
  EXPECT_TRUE(Shown(loseView));
  EXPECT_EQ(record().level, 1);
  EXPECT_EQ(Named("toast").back().fields.value("text", ""), "Rewarded video is not ready");
  adsReady = true;
  Tap("SkipButton");
  EXPECT_FALSE(Shown(loseView));
  EXPECT_EQ(record().level, 2);
  EXPECT_EQ(flow->levelInstance->gameObject()->name(), "T1");
  EXPECT_EQ(rewardedReports, (std::vector<std::string>{"skip failed", "skip ok"}));

  LoseHide();
  Tap("LoseReplayButton");
  EXPECT_EQ(record().level, 2);
  EXPECT_TRUE(flow->isReplay);
}

TEST_F(AroundLevelTest, ASeekTimeOutLossOffersOnlyTheFirstTwoBoosters) {
  Build({Room("T0", 2.0f, 6.0f)});
  flow->OnPlayModeSeek();
  ByHandOnly();
  RunFor(5.4 + 2.25 + 0.1);
  ASSERT_TRUE(Shown(loseView));
  EXPECT_TRUE(loseView->objectModeSeek->activeSelf());
  EXPECT_FALSE(loseView->boosterButtons[2]->activeSelf());
}

// Each booster bought on the lose panel replays the level at once with the booster applied when
// the mode applies it: at 0.5 s to the Hide player, at 5.4 s to the Seek player.
TEST_F(AroundLevelTest, BoosterReplaysApplyTheBoosterAtItsMoment) {
  struct Case {
    const char* button;
    size_t offer;
    GameMode mode;
    const char* booster;
    double at;
  } cases[] = {{"SpeedUpButton", 0, GameMode::Hide, "speed", 0.5},
               {"IgnoreWallButton", 1, GameMode::Hide, "ignore_wall", 0.5},
               {"InvisibleButton", 2, GameMode::Hide, "invisibility", 0.5},
               {"SpeedUpButton", 0, GameMode::Seek, "speed", 5.4},
               {"IgnoreWallButton", 1, GameMode::Seek, "ignore_wall", 5.4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button + std::string(c.mode == GameMode::Seek ? " seek" : " hide"));
    Build({Room("T0", 2.0f, 6.0f), Room("T1")}, 1);
    if (c.mode == GameMode::Hide) {
      LoseHide();
    } else {
      flow->OnPlayModeSeek();
      ByHandOnly();
      RunFor(5.4 + 2.25 + 0.1);
    }
    ASSERT_TRUE(Shown(loseView));
    for (size_t i = 0; i < loseView->boosterButtons.size(); ++i)
      loseView->boosterButtons[i]->SetActive(i == c.offer);
    events.clear();
    const double tapped = Now();
    Tap(c.button);
    EXPECT_FALSE(Shown(loseView));
    EXPECT_TRUE(flow->isPlaying) << "the replay starts at once";
    EXPECT_EQ(flow->mode, c.mode);
    EXPECT_EQ(record().level, 1);
    RunFor(6.0);
    const std::vector<LoggedEvent> on = Named("booster");
    ASSERT_FALSE(on.empty());
    EXPECT_EQ(on[0].fields.value("name", ""), c.booster);
    EXPECT_TRUE(on[0].fields.value("on", false));
    EXPECT_NEAR(on[0].time - tapped, c.at, 0.1);
    EXPECT_FALSE(flow->useSpeedBoost || flow->useIgnoreWall || flow->useInvisibility)
        << "a request is used once";
  }
}

// The player's hider draws its body, then again where walls hide it and as an outline; a
// booster's look takes the body's place in front of those passes and gives it back at its end.
TEST_F(AroundLevelTest, ABoosterLookTakesTheBodysPlaceAndGivesItBack) {
  Build({Room("T0", 30.0f), Room("T1")}, 1);
  flow->materialHiddenWall = Material::Lit(Color::Hex(0x5A6CFF), "HiddenWall");
  flow->materialOutline = Material::Lit(Color::White(), "Outline");
  LoseHide();
  for (size_t i = 0; i < loseView->boosterButtons.size(); ++i)
    loseView->boosterButtons[i]->SetActive(i == 2);
  Tap("InvisibleButton");
  RunFor(0.6);
  const auto& during = hider(0).skinnedMeshRenderer->sharedMaterials();
  ASSERT_EQ(during.size(), 3u);
  EXPECT_EQ(during[0], boosters.invisibility->material);
  EXPECT_EQ(during[1], flow->materialHiddenWall);
  EXPECT_EQ(during[2], flow->materialOutline);
  RunFor(5.0);
  const auto& after = hider(0).skinnedMeshRenderer->sharedMaterials();
  ASSERT_EQ(after.size(), 3u);
  EXPECT_NE(after[0], boosters.invisibility->material);
  EXPECT_EQ(after[0]->renderQueue, Material::kAfterSilhouetteQueue)
      << "the body's own pass after the see-through pass, as without a booster";
  EXPECT_EQ(after[1], flow->materialHiddenWall);
  EXPECT_EQ(after[2], flow->materialOutline);
}

TEST_F(AroundLevelTest, ClearingALevelMidWalkThroughWallsPutsTheSwitchesBack) {
  Build({Room("T0"), Room("T1")}, 1);
  LoseHide();
  for (size_t i = 0; i < loseView->boosterButtons.size(); ++i)
    loseView->boosterButtons[i]->SetActive(i == 1);
  Tap("IgnoreWallButton");
  RunFor(1.0);
  ASSERT_TRUE(Ignored("Player", "Wall"));
  ASSERT_TRUE(Ignored("PlayerTrigger", "Door"));
  session().Key("space");  // won well before the 5 s are up
  Step(1);
  RunFor(3.1);
  Tap("NextButton");
  EXPECT_FALSE(Ignored("Player", "Wall"));
  EXPECT_FALSE(Ignored("PlayerTrigger", "Door"));
  RunFor(6.0);
  EXPECT_FALSE(Ignored("Player", "Wall"));
}

}  // namespace
}  // namespace cubby::game::testing
