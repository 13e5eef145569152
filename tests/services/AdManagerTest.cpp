// The ad manager on a real ad network client: the interstitial gate's timeline, the closed
// callback exactly once per request, rewarded ads watched or closed early, load-failure back-off,
// the revenue threshold, the ad counters and the banner.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/sdk/AdNetwork.h"
#include "engine/sdk/SdkSystems.h"
#include "services/analytics/AppEventTracker.h"
#include "tests/services/ServicesFixture.h"

namespace cubby::services::testing {
namespace {

class AdManagerTest : public ServicesTest {
 protected:
  // The ad manager and a ready tracker on ads of the given policy.
  AdManager& Start(const std::string& policy, double loadSeconds = 1, double adSeconds = 5) {
    MakeWorld(AdSettings(policy, loadSeconds, adSeconds));
    AddTracker();
    AdManager& ads = AddAdManager();
    EXPECT_TRUE(RunUntil([] { return Tracker::IsReady(); }));
    return ads;
  }

  // One interstitial request whose callbacks append "S", "F" and "C" to calls.
  void Request(AdManager& ads) {
    ads.ShowInterstitialAd([this] { calls += "C"; }, [this] { calls += "S"; },
                           [this] { calls += "F"; });
  }
  // Runs until the world's unscaled time reaches t.
  void RunTo(double t) { Run(t - world->time().unscaledTime); }

  std::string calls;
};

TEST_F(AdManagerTest, TheGateOpensOneIntervalAfterStartAndAfterEachHiddenAd) {
  AdManager& ads = Start("fill");
  struct Step {
    double at;          // request time, seconds since start
    const char* calls;  // callbacks seen by 5.5 s later
  } steps[] = {
      {10, "C"},                // within the start delay: closed only, nothing failed
      {29.5, "C"}, {31, "SC"},  // shown at 31, hidden at 36
      {40, "C"},                // within the interval after the hide
      {65.5, "C"}, {66.5, "SC"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.at);
    RunTo(s.at);
    calls.clear();
    Request(ads);
    Run(5.5);
    EXPECT_EQ(calls, s.calls);
  }
}

TEST_F(AdManagerTest, NoAdReadyFailsThenClosesAndLeavesTheGateOpen) {
  AdManager& ads = Start("nofill");
  RunTo(31);
  Request(ads);
  EXPECT_EQ(calls, "FC");
  Run(1);
  Request(ads);
  EXPECT_EQ(calls, "FCFC");
  EXPECT_TRUE(ads.doneAdsIntervalForTesting());
}

TEST_F(AdManagerTest, TheClosedCallbackRunsExactlyOncePerRequestWhateverHappens) {
  struct Case {
    const char* policy;
    double requestAt;
    const char* calls;
  } cases[] = {
      {"fill", 10, "C"},           // gate closed
      {"fill", 31, "SC"},          // shown and hidden
      {"close-early", 31, "SC"},   // hidden early
      {"nofill", 31, "FC"},        // none ready
      {"display-fail", 31, "FC"},  // failed to display
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.policy);
    TearDown();
    SetUp();
    calls.clear();
    AdManager& ads = Start(c.policy);
    RunTo(c.requestAt);
    Request(ads);
    Run(120);
    EXPECT_EQ(calls, c.calls);
  }
}

TEST_F(AdManagerTest, ASecondRequestWhileAnAdIsOnScreenFailsAtOnceAndTheFirstClosesOnce) {
  AdManager& ads = Start("fill", 1, 10);
  // A reward granted at about 12 s starts a wait of 24 s (the interval read then), which opens the
  // gate at about 36 s while the interstitial shown at 31 s is still on screen (until 41 s).
  RunTo(2);
  ads.ShowRewardedAd({});
  RunTo(10);
  RemoteConfigControl::interstitialAds_Interval = 24;
  RunTo(31);
  std::string first, second;
  ads.ShowInterstitialAd([&] { first += "C"; }, [&] { first += "S"; }, [&] { first += "F"; });
  RunTo(37);
  EXPECT_TRUE(ads.doneAdsIntervalForTesting());
  EXPECT_EQ(first, "S");
  ads.ShowInterstitialAd([&] { second += "C"; }, [&] { second += "S"; }, [&] { second += "F"; });
  EXPECT_EQ(second, "FC");
  Run(10);
  EXPECT_EQ(first, "SC");
  EXPECT_EQ(second, "FC");
}

TEST_F(AdManagerTest, ARewardClosesTheGateForAFullIntervalUnlessAnEarlierWaitEnds) {
  AdManager& ads = Start("fill");
  // Interstitial hidden at 36: its wait ends at 66. A reward granted at 61 starts a wait to 91,
  // but the earlier one still opens the gate at 66.
  RunTo(31);
  Request(ads);
  RunTo(56);
  ads.ShowRewardedAd({});  // displayed at about 56, granted at about 61
  RunTo(65.5);
  EXPECT_FALSE(ads.doneAdsIntervalForTesting());
  RunTo(66.5);
  EXPECT_TRUE(ads.doneAdsIntervalForTesting());
  // The reward's own wait ends at 91. With no other wait running, a reward at about 97 closes
  // the gate until 127.
  RunTo(92);
  EXPECT_TRUE(ads.doneAdsIntervalForTesting());
  ads.ShowRewardedAd({});
  RunTo(126.5);
  EXPECT_FALSE(ads.doneAdsIntervalForTesting());
  calls.clear();
  Request(ads);
  EXPECT_EQ(calls, "C");
  RunTo(127.5);
  EXPECT_TRUE(ads.doneAdsIntervalForTesting());
}

TEST_F(AdManagerTest, ARewardedAdWatchedToTheEndGrantsAQuarterSecondLater) {
  AdManager& ads = Start("fill");
  Run(2);
  std::string got;
  ads.ShowRewardedAd([&] { got += "S"; }, [&] { got += "F"; });
  Run(5.1);  // displayed at the next frame, granted 5 s later
  EXPECT_EQ(got, "");
  Run(0.3);
  EXPECT_EQ(got, "S");
  Run(20);
  EXPECT_EQ(got, "S");
  EXPECT_EQ(data::UserData::current->rewardAdsCount, 1);
}

TEST_F(AdManagerTest, ARewardedAdClosedEarlyOrFailingToDisplayCallsNeitherCallback) {
  for (const char* policy : {"close-early", "display-fail"}) {
    SCOPED_TRACE(policy);
    TearDown();
    SetUp();
    AdManager& ads = Start(policy);
    Run(2);
    std::string got;
    ads.ShowRewardedAd([&] { got += "S"; }, [&] { got += "F"; });
    Run(30);
    EXPECT_EQ(got, "");
    EXPECT_EQ(data::UserData::current->rewardAdsCount, 0);
  }
}

TEST_F(AdManagerTest, NoRewardedAdReadyCallsTheFailedCallbackAtOnce) {
  AdManager& ads = Start("nofill");
  Run(2);
  std::string got;
  ads.ShowRewardedAd([&] { got += "S"; }, [&] { got += "F"; });
  EXPECT_EQ(got, "F");
}

TEST_F(AdManagerTest, FailedLoadsAreRetriedAfterDoublingDelaysUpTo64Seconds) {
  Start("nofill", 0);
  std::vector<double> failures;
  Subscription s =
      sdk::AdNetworkSystem::Of(*world).client().Interstitial.OnAdLoadFailedEvent.Subscribe(
          [&](const std::string&, const sdk::AdError&) {
            failures.push_back(world->time().unscaledTime);
          });
  Run(2 + 4 + 8 + 16 + 32 + 64 + 64 + 64 + 1, 0.05f);
  const double expected[] = {2, 4, 8, 16, 32, 64, 64, 64};
  ASSERT_GE(failures.size(), std::size(expected) + 1);
  for (size_t i = 0; i < std::size(expected); ++i) {
    double gap = failures[i + 1] - failures[i];
    // The load itself takes a frame or two of the clock to come back.
    EXPECT_GE(gap, expected[i]) << i;
    EXPECT_LE(gap, expected[i] + 0.2) << i;
  }
}

TEST_F(AdManagerTest, ALoadedAdResetsTheRetryCount) {
  // Half the loads fill: the run must see failures, a success, and the count back at 0 after it.
  Json settings = AdSettings("rates", 0.5, 1);
  settings["ads"]["fillRate"] = 0.5;
  settings["ads"]["seed"] = 3;
  MakeWorld(settings);
  AddTracker();
  AdManager& ads = AddAdManager();
  ASSERT_TRUE(RunUntil([] { return Tracker::IsReady(); }));
  sdk::AdNetworkClient& client = sdk::AdNetworkSystem::Of(*world).client();
  int maxAttempt = 0, resets = 0;
  Subscription failed = client.Interstitial.OnAdLoadFailedEvent.Subscribe(
      [&](const std::string&, const sdk::AdError&) {
        maxAttempt = std::max(maxAttempt, ads.interstitialRetryAttemptForTesting());
      });
  Subscription loaded = client.Interstitial.OnAdLoadedEvent.Subscribe(
      [&](const std::string&, const sdk::AdInfo&) { ++resets; });
  // Interstitials shown whenever allowed keep loads going.
  RemoteConfigControl::interstitialAds_Interval = 1;
  for (int i = 0; i < 60; ++i) {
    Run(5);
    ads.ShowInterstitialAd([] {});
  }
  EXPECT_GE(maxAttempt, 2);
  EXPECT_GE(resets, 3);
  if (client.IsInterstitialReady("00000000000000a1")) {
    EXPECT_EQ(ads.interstitialRetryAttemptForTesting(), 0);
  }
}

TEST_F(AdManagerTest, RevenueIsReportedOnceItReachesTheThreshold) {
  AdManager& ads = Start("fill", 1, 1);
  PreferenceStore& store = world->Service<PreferenceStore>();
  auto thresholdEvents = [&] {
    int n = 0;
    for (const SentEvent& e : sent) n += e.name == "ad_revenue_with_threshold";
    return n;
  };
  const int expected[] = {0, 0, 1};
  const float stored[] = {0.004f, 0.008f, 0.0f};
  for (int i = 0; i < 3; ++i) {
    Run(2);
    ads.ShowRewardedAd({});
    Run(2);
    EXPECT_EQ(thresholdEvents(), expected[i]) << i;
    EXPECT_NEAR(store.GetFloat(AdManager::kRevenueCacheKey, -1), stored[i], 1e-7) << i;
  }
  const SentEvent* found = nullptr;
  for (const SentEvent& s : sent)
    if (s.name == "ad_revenue_with_threshold") found = &s;
  ASSERT_TRUE(found);
  const SentEvent& e = *found;
  ASSERT_EQ(e.params.size(), 2u);
  EXPECT_EQ(e.params[0], Json::array({"currency", "usd"}));
  EXPECT_EQ(e.params[1][0], "value");
  EXPECT_NEAR(e.params[1][1].get<double>(), 0.012, 1e-6);
}

TEST_F(AdManagerTest, TheRevenueEventDoesNotWaitForTheTracker) {
  Json settings = AdSettings("fill", 1, 1);
  settings["sdk"]["analyticsDependencyCheckFails"] = true;
  MakeWorld(settings);
  AddTracker();
  AdManager& ads = AddAdManager();
  RemoteConfigControl::taichi_Threshold = 0.001f;
  Run(2);
  ads.ShowRewardedAd({});
  Run(2);
  EXPECT_FALSE(Tracker::IsReady());
  EXPECT_EQ(SentNames(), std::vector<std::string>{"ad_revenue_with_threshold"});
}

TEST_F(AdManagerTest, TheFirstTenAdsOfTheFirstSessionAndDaySendCounterEvents) {
  struct Case {
    int session, dayActive;
    std::vector<std::string> prefixes;  // the series expected, each 1..10
  } cases[] = {
      {1, 1, {"session1_fullads_", "day1_fullads_"}},
      {2, 1, {"day1_fullads_"}},
      {1, 3, {"session1_fullads_"}},
      {4, 2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.session) + "/" + std::to_string(c.dayActive));
    TearDown();
    SetUp();
    calls.clear();
    RemoteConfigControl::interstitialAds_Interval = 1;
    AdManager& ads = Start("fill", 0.1, 0.5);
    data::UserData::current->session = c.session;
    data::UserData::current->dayActive = c.dayActive;
    for (int i = 0; i < 11; ++i) {
      Run(2);
      Request(ads);
    }
    Run(2);
    ASSERT_EQ(calls, "SCSCSCSCSCSCSCSCSCSCSC");
    EXPECT_EQ(data::UserData::current->fullAdsCount, 11);
    std::vector<std::string> expected;
    for (int n = 1; n <= 10; ++n)
      for (const std::string& p : c.prefixes) expected.push_back(p + std::to_string(n));
    std::vector<std::string> counters;
    for (const std::string& name : SentNames())
      if (name.find("_fullads_") != std::string::npos) counters.push_back(name);
    EXPECT_EQ(counters, expected);
  }
}

TEST_F(AdManagerTest, RewardedCounterEventsNameTheRewardedSeries) {
  AdManager& ads = Start("fill", 0.1, 0.5);
  for (int i = 0; i < 2; ++i) {
    Run(1);
    ads.ShowRewardedAd({});
  }
  Run(2);
  std::vector<std::string> counters;
  for (const std::string& name : SentNames())
    if (name.find("_rewardads_") != std::string::npos) counters.push_back(name);
  EXPECT_EQ(counters, (std::vector<std::string>{"session1_rewardads_1", "day1_rewardads_1",
                                                "session1_rewardads_2", "day1_rewardads_2"}));
}

TEST_F(AdManagerTest, TheBannerShowsASecondAfterInitialisationUnlessAdsWereRemoved) {
  for (bool removed : {false, true}) {
    SCOPED_TRACE(removed);
    TearDown();
    SetUp();
    MakeWorld(AdSettings("fill"));
    AdManager& ads = AddAdManager();
    data::UserData::current->removedAds = removed;
    auto& viewer = dynamic_cast<sdk::AutomaticAdViewer&>(world->Service<sdk::AdViewer>());
    Run(0.9);
    EXPECT_FALSE(viewer.bannerShown());
    Run(0.3);
    EXPECT_EQ(viewer.bannerShown(), !removed);
    ads.ShowBanner();
    EXPECT_EQ(viewer.bannerShown(), !removed);
  }
}

TEST_F(AdManagerTest, TheEventLogFollowsEachAdStepAndNeverNamesTheKeyOrUnits) {
  AdManager& ads = Start("fill");
  RunTo(31);
  Request(ads);
  Run(7);
  std::vector<std::string> interstitial;
  for (const std::string& s : adSteps)
    if (s.rfind("interstitial", 0) == 0) interstitial.push_back(s);
  EXPECT_EQ(interstitial,
            (std::vector<std::string>{"interstitial load loaded", "interstitial request shown",
                                      "interstitial display displayed", "interstitial revenue paid",
                                      "interstitial hidden closed", "interstitial load loaded"}));
  for (const std::string& line : logLines) {
    EXPECT_EQ(line.find(std::string(86, 'K')), std::string::npos) << line;
    EXPECT_EQ(line.find("00000000000000"), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace cubby::services::testing
