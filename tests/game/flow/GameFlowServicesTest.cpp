// The level flow with the services beside it, as the main scene has them: "level_status" at each
// load and once per outcome, remote configuration started once analytics is ready, and the
// interstitial between levels (the next level loads only when the ad's closed callback runs).
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/sdk/SdkSystems.h"
#include "services/ads/AdManager.h"
#include "services/analytics/Tracker.h"
#include "services/analytics/TrackerController.h"
#include "services/remoteconfig/RemoteConfigControl.h"
#include "tests/game/flow/FlowFixture.h"

namespace cubby::game::testing {
namespace {

class GameFlowServicesTest : public FlowFixture {
 protected:
  GameFlowServicesTest() { Reset(); }
  ~GameFlowServicesTest() override { Reset(); }
  static void Reset() {
    services::AdManager::ResetForTesting();
    services::Tracker::ResetForTesting();
    services::TrackerController::ResetForTesting();
    services::RemoteConfigControl::ResetForTesting();
  }

  // The flow on one room, then the tracker, the ad manager and remote configuration; waits until
  // analytics is ready.
  void BuildWithServices() {
    settings["ads"] = {{"sdkKey", std::string(86, 'K')},
                       {"interstitialAdUnitId", "00000000000000a1"},
                       {"rewardedAdUnitId", "00000000000000b2"},
                       {"bannerAdUnitId", "00000000000000c3"},
                       {"policy", "fill"},
                       {"loadSeconds", 0.5},
                       {"adSeconds", 2}};
    settings["device"] = {{"reachability", "local"}};
    Build({Room("T0", 10), Room("T1", 10)});
    world().CreateGameObject("TrackerController")->AddComponent<services::TrackerController>();
    world().CreateGameObject("AdManager")->AddComponent<services::AdManager>();
    world().CreateGameObject("RemoteConfigControl")->AddComponent<services::RemoteConfigControl>();
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!services::Tracker::IsReady() && std::chrono::steady_clock::now() < limit) {
      Step(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(services::Tracker::IsReady());
  }

  // The analytics events sent so far, as "name a=b c=d".
  std::vector<std::string> Sent() const {
    std::vector<std::string> out;
    for (const LoggedEvent& e : Named("analytics")) {
      std::string line = e.fields.value("name", "");
      for (const Json& p : e.fields["params"])
        line += " " + p[0].get<std::string>() + "=" +
                (p[1].is_string() ? p[1].get<std::string>() : p[1].dump());
      out.push_back(line);
    }
    return out;
  }
};

TEST_F(GameFlowServicesTest, ALevelReportsItsStartAndOneFinishAndRemoteConfigStartsWhenReady) {
  BuildWithServices();
  // The first level loaded before analytics was ready: its start was dropped, not queued.
  EXPECT_TRUE(Sent().empty());
  // Readiness started remote configuration: one fetch, which fails here for want of an address.
  sdk::RemoteConfigClient& config = sdk::RemoteConfigSystem::Of(world()).client();
  EXPECT_NE(config.LastFetchStatus(), sdk::FetchStatus::NoFetchYet);
  flow->OnPlayModeHide();
  RunFor(5.6);
  hider(0).GetCaught();
  for (int i = 1; i < 6; ++i) hider(i).GetCaught();
  RunFor(0.1);
  EXPECT_EQ(Sent(), std::vector<std::string>{"level_status action_name=_finish level=1"});
  // Replay within the start delay: no ad, no ad report, the same level loads at once.
  flow->OnReplay();
  EXPECT_EQ(Sent(), (std::vector<std::string>{"level_status action_name=_finish level=1",
                                              "level_status action_name=_start level=1"}));
}

TEST_F(GameFlowServicesTest, NextAfterTheGateOpensShowsAnInterstitialAndLoadsWhenItCloses) {
  services::RemoteConfigControl::interstitialAds_Interval = 3;
  BuildWithServices();
  RunFor(3.5);
  flow->OnAllHidersCaught();
  RunFor(3.2);
  size_t before = Named("level_loaded").size();
  flow->OnNext();
  EXPECT_EQ(record().level, 2);
  EXPECT_EQ(Named("level_loaded").size(), before) << "the ad is on screen";
  RunFor(1);
  EXPECT_EQ(Named("level_loaded").size(), before);
  RunFor(1.5);
  ASSERT_EQ(Named("level_loaded").size(), before + 1);
  EXPECT_EQ(Named("level_loaded").back().fields["level"], 2);
  std::vector<std::string> sent = Sent();
  std::vector<std::string> expected = {
      "level_status action_name=_finish level=1",
      "ad_status action_name=_force_ads status_Ad_position=next status_result=_succeed "
      "status_internet=_yes",
      "level_status action_name=_start level=2",  // the closed callback loads the level
      "session1_fullads_1",                       // then the ad is counted
      "day1_fullads_1",
  };
  EXPECT_EQ(sent, expected);
}

// With interstitials from level 3 on: replaying level 2 and going on from level 2 reload at once
// without asking for an ad; going on from level 3 asks, and level 4 loads only when the ad has
// closed. Every next sets the level user property to the new level.
TEST_F(GameFlowServicesTest, InterstitialsComeOnlyFromTheirMinimumLevelOn) {
  services::RemoteConfigControl::interstitialAds_MinLevel = 3;
  services::RemoteConfigControl::interstitialAds_Interval = 1;
  BuildWithServices();
  record().level = 2;
  flow->OnReplay();
  RunFor(2.0);  // the ads have loaded and the gate has opened
  auto requests = [&] {
    int n = 0;
    for (const LoggedEvent& e : Named("ad")) n += e.fields.value("step", "") == "request";
    return n;
  };
  struct Way {
    bool next;
    int levelAfter;
    bool asks;
  };
  for (Way w : {Way{false, 2, false}, Way{true, 3, false}, Way{true, 4, true}}) {
    SCOPED_TRACE(w.levelAfter);
    const size_t loads = Named("level_loaded").size();
    const int asked = requests();
    flow->OnAllHidersCaught();
    RunFor(0.1);
    if (w.next)
      flow->OnNext();
    else
      flow->OnReplay();
    EXPECT_EQ(record().level, w.levelAfter);
    EXPECT_EQ(requests() - asked, w.asks ? 1 : 0);
    EXPECT_EQ(Named("level_loaded").size(), loads + (w.asks ? 0 : 1)) << "reloads at once";
    if (w.asks) {
      ASSERT_TRUE(session().RunUntilEvent("level_loaded", 10.0));
      EXPECT_EQ(Named("level_loaded").back().fields["level"], 4);
      EXPECT_FALSE(flow->isReplay);
    }
  }
  std::vector<std::string> levels;
  for (const LoggedEvent& e : Named("analytics_user_property"))
    levels.push_back(e.fields.value("value", ""));
  EXPECT_EQ(levels, (std::vector<std::string>{"1", "3", "4"}));
}

}  // namespace
}  // namespace cubby::game::testing
