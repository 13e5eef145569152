// The ad network client: load outcomes by policy and rate on the frame clock, shows through the
// viewer (rewarded ads grant only when watched to the end), the banner's impressions, and every
// notification delivered through the main-thread queue rather than from inside the call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/sdk/AdNetwork.h"
#include "tests/engine/sdk/TestQueue.h"

namespace cubby::sdk {
namespace {

// An 86-character key is accepted; the key test further down shows 85 characters, or 85 and a "!",
// being refused.
const std::string kKey(86, 'k');
// Sixteen lowercase hex digits; the same test shows uppercase letters or a fifteenth-digit end
// being refused.
const std::string kUnit = "0123456789abcdef";

// Records every notification of the client as one line, in arrival order.
struct Recorder {
  std::vector<std::string> lines;
  // Holding the tokens keeps the handlers subscribed for as long as the recorder lives. The
  // handlers capture this, so a recorder must stay where it is once Watch has run.
  std::vector<Subscription> subs;
  void Watch(AdNetworkClient& c) {
    subs.push_back(c.OnSdkInitializedEvent.Subscribe([this](const AdSdkConfiguration& cfg) {
      lines.push_back(cfg.isSuccessfullyInitialized ? "init ok" : "init failed");
    }));
    for (auto* n : {&c.Interstitial, &c.Rewarded, &c.Banner}) {
      // Comparing addresses finds which format this turn of the loop is on, and the prefix is then
      // copied into each handler because k itself ends with the turn.
      std::string k = n == &c.Interstitial ? "i " : n == &c.Rewarded ? "r " : "b ";
      subs.push_back(n->OnAdLoadedEvent.Subscribe(
          [this, k](const std::string&, const AdInfo&) { lines.push_back(k + "loaded"); }));
      subs.push_back(
          n->OnAdLoadFailedEvent.Subscribe([this, k](const std::string&, const AdError& e) {
            // Error codes are written as numbers, so an expected line such as "i load failed 204"
            // pins the exact value.
            lines.push_back(k + "load failed " + std::to_string(static_cast<int>(e.code)));
          }));
      subs.push_back(n->OnAdDisplayFailedEvent.Subscribe(
          [this, k](const std::string&, const AdError& e, const AdInfo&) {
            lines.push_back(k + "display failed " + std::to_string(static_cast<int>(e.code)));
          }));
      subs.push_back(n->OnAdDisplayedEvent.Subscribe(
          [this, k](const std::string&, const AdInfo&) { lines.push_back(k + "displayed"); }));
      subs.push_back(n->OnAdHiddenEvent.Subscribe(
          [this, k](const std::string&, const AdInfo&) { lines.push_back(k + "hidden"); }));
      subs.push_back(
          n->OnAdRevenuePaidEvent.Subscribe([this, k](const std::string&, const AdInfo& info) {
            // std::to_string writes six decimals, so 0.25 appears as 0.250000 in the expected
            // lines.
            lines.push_back(k + "revenue " + std::to_string(info.revenue));
          }));
      subs.push_back(n->OnAdReceivedRewardEvent.Subscribe(
          [this, k](const std::string&, const AdReward&, const AdInfo&) {
            lines.push_back(k + "reward");
          }));
    }
  }
};

struct Rig {
  // The member order matters: the client is built from the queue's poster and the viewer, so both
  // come before it. The recorder comes last and is destroyed first, which drops its subscriptions
  // while the client is still there.
  testing::TestQueue queue;
  AutomaticAdViewer viewer;
  AdNetworkClient client;
  Recorder rec;
  // The client's options and the viewer have separate policies; a test about how a viewer closes
  // an ad has to set the second one as well.
  Rig(AdNetworkOptions o, AdPolicy viewerPolicy = AdPolicy::Fill)
      : viewer(viewerPolicy), client(o, queue.Poster(), viewer) {
    rec.Watch(client);
    client.SetSdkKey(kKey);
    client.InitializeSdk();
    // Delivers the initialization notification, which is then cleared so that each test starts
    // from an empty record.
    queue.Drain();
    rec.lines.clear();
  }
  // Advances the clock in 0.1 s frames, draining the queue at each frame's start.
  void Run(double seconds) {
    // The small margin absorbs rounding in the repeated sum: ten additions of 0.1 give slightly
    // less than 1, so without it a run of 1 s would take 11 frames.
    for (double t = 0; t < seconds - 1e-9; t += 0.1) {
      queue.Drain();
      client.Advance(0.1);
    }
    // Delivers what the last Advance put in the queue; otherwise it would wait for the next Run.
    queue.Drain();
  }
};

AdNetworkOptions Options(AdPolicy policy) {
  AdNetworkOptions o;
  o.policy = policy;
  o.loadSeconds = 2;
  o.adSeconds = 5;
  o.revenuePerImpression = 0.25;
  return o;
}

TEST(AdNetworkTest, ALoadTakesItsTimeAndEndsAsThePolicySays) {
  struct Case {
    AdPolicy policy;
    std::string outcome;
  } cases[] = {
      {AdPolicy::Fill, "i loaded"},
      {AdPolicy::DisplayFail, "i loaded"},
      {AdPolicy::CloseEarly, "i loaded"},
      {AdPolicy::NoFill, "i load failed 204"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToString(c.policy));
    Rig rig(Options(c.policy));
    rig.client.LoadInterstitial(kUnit);
    // Stops one frame short of the 2 s load. The 0.2 s further on goes one frame beyond it, so
    // rounding in the clock cannot decide the result.
    rig.Run(1.9);
    EXPECT_TRUE(rig.rec.lines.empty());
    EXPECT_FALSE(rig.client.IsInterstitialReady(kUnit));
    rig.Run(0.2);
    EXPECT_EQ(rig.rec.lines, std::vector<std::string>{c.outcome});
    // DisplayFail and CloseEarly load like Fill, as they only matter once an ad is shown.
    EXPECT_EQ(rig.client.IsInterstitialReady(kUnit), c.policy != AdPolicy::NoFill);
  }
}

TEST(AdNetworkTest, RatesAreSeededSoTheSameSeedGivesTheSameLoads) {
  auto outcomes = [](uint64_t seed) {
    AdNetworkOptions o = Options(AdPolicy::Rates);
    o.fillRate = 0.5;
    o.seed = seed;
    Rig rig(o);
    std::string seen;
    for (int i = 0; i < 40; ++i) {
      rig.client.LoadRewardedAd(kUnit);
      rig.Run(2.1);
      seen += rig.client.IsRewardedAdReady(kUnit) ? 'F' : '-';
      // A ready ad is shown to its end (5.1 s against 5 s), which uses it up, so each of the 40
      // rounds begins with nothing loaded.
      if (rig.client.IsRewardedAdReady(kUnit)) {
        rig.client.ShowRewardedAd(kUnit);
        rig.Run(5.1);
      }
    }
    return seen;
  };
  std::string a = outcomes(7);
  EXPECT_EQ(a, outcomes(7));
  // Both outcomes must occur, or equal strings would prove nothing about the seed: a client that
  // always filled would also match itself.
  EXPECT_NE(a.find('F'), std::string::npos);
  EXPECT_NE(a.find('-'), std::string::npos);
}

TEST(AdNetworkTest, ARewardedAdWatchedToTheEndGrantsThenHides) {
  Rig rig(Options(AdPolicy::Fill));
  rig.client.LoadRewardedAd(kUnit);
  rig.Run(2.1);
  rig.rec.lines.clear();
  rig.client.ShowRewardedAd(kUnit);
  // Nothing is raised from inside the call: it arrives through the queue.
  EXPECT_TRUE(rig.rec.lines.empty());
  // The ad is used up as soon as it is shown, not when it closes.
  EXPECT_FALSE(rig.client.IsRewardedAdReady(kUnit));
  // Just short of the 5 s ad. Revenue is already there because it is paid on display, while the
  // reward waits for the end and comes before the hidden notification.
  rig.Run(4.9);
  EXPECT_EQ(rig.rec.lines, (std::vector<std::string>{"r displayed", "r revenue 0.250000"}));
  rig.Run(0.2);
  EXPECT_EQ(rig.rec.lines, (std::vector<std::string>{"r displayed", "r revenue 0.250000",
                                                     "r reward", "r hidden"}));
}

TEST(AdNetworkTest, ARewardedAdClosedEarlyGrantsNothing) {
  // The second argument makes the viewer close early too; its default would play the ad to the
  // end.
  Rig rig(Options(AdPolicy::CloseEarly), AdPolicy::CloseEarly);
  rig.client.LoadRewardedAd(kUnit);
  rig.Run(2.1);
  rig.rec.lines.clear();
  rig.client.ShowRewardedAd(kUnit);
  // Twice the ad's length, so a reward that merely came late would be caught. The impression still
  // earns its revenue.
  rig.Run(10);
  EXPECT_EQ(rig.rec.lines,
            (std::vector<std::string>{"r displayed", "r revenue 0.250000", "r hidden"}));
}

TEST(AdNetworkTest, ShowingWithoutALoadedAdOrUnderDisplayFailFailsToDisplay) {
  {
    Rig rig(Options(AdPolicy::Fill));
    // Nothing was loaded, which gives -23; an ad that loaded and then could not be shown gives -25
    // in the next block.
    rig.client.ShowInterstitial(kUnit);
    rig.Run(0.1);
    EXPECT_EQ(rig.rec.lines, std::vector<std::string>{"i display failed -23"});
  }
  {
    // The viewer keeps its default Fill policy here, so the failure comes from the client's own
    // policy.
    Rig rig(Options(AdPolicy::DisplayFail));
    rig.client.LoadInterstitial(kUnit);
    rig.Run(2.1);
    rig.client.ShowInterstitial(kUnit);
    // Longer than a whole ad, to show that a failed display is followed by no revenue or hidden
    // notification.
    rig.Run(6);
    EXPECT_EQ(rig.rec.lines, (std::vector<std::string>{"i loaded", "i display failed -25"}));
    // The failed ad is used up: the next show needs a new load.
    EXPECT_FALSE(rig.client.IsInterstitialReady(kUnit));
  }
}

TEST(AdNetworkTest, OneFullScreenAdAtATime) {
  Rig rig(Options(AdPolicy::Fill));
  rig.client.LoadInterstitial(kUnit);
  rig.client.LoadRewardedAd(kUnit);
  rig.Run(2.1);
  rig.rec.lines.clear();
  rig.client.ShowInterstitial(kUnit);
  // Both ads are loaded, so -24 can only come from the interstitial already being on screen.
  rig.client.ShowRewardedAd(kUnit);
  rig.Run(0.1);
  EXPECT_EQ(rig.rec.lines, (std::vector<std::string>{"i displayed", "i revenue 0.250000",
                                                     "r display failed -24"}));
}

TEST(AdNetworkTest, WithoutAWellFormedKeyOrUnitNothingLoads) {
  // Each row breaks one thing. The first three have a bad key, so initialization fails and the
  // load ends in -5601; the last two have a good key and a bad unit, giving -5602.
  struct Case {
    std::string key, unit, init, load;
  } cases[] = {
      {"", kUnit, "init failed", "i load failed -5601"},
      {std::string(85, 'k'), kUnit, "init failed", "i load failed -5601"},
      {std::string(85, 'k') + "!", kUnit, "init failed", "i load failed -5601"},
      {kKey, "0123456789ABCDEF", "init ok", "i load failed -5602"},
      {kKey, "0123456789abcde", "init ok", "i load failed -5602"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key.size());
    // Built by hand because Rig initializes with the good key and clears the record, which would
    // hide the init line checked here.
    testing::TestQueue queue;
    AutomaticAdViewer viewer(AdPolicy::Fill);
    AdNetworkClient client(Options(AdPolicy::Fill), queue.Poster(), viewer);
    Recorder rec;
    rec.Watch(client);
    client.SetSdkKey(c.key);
    client.InitializeSdk();
    client.LoadInterstitial(c.unit);
    // One step longer than the 2 s load, so a load that wrongly started would have time to finish
    // and show up.
    client.Advance(3);
    queue.Drain();
    EXPECT_EQ(rec.lines, (std::vector<std::string>{c.init, c.load}));
  }
}

TEST(AdNetworkTest, AShownBannerEarnsAtEachRefreshUntilHidden) {
  AdNetworkOptions o = Options(AdPolicy::Fill);
  o.bannerRefreshSeconds = 10;
  o.bannerRevenuePerImpression = 0.5;
  Rig rig(o);
  rig.client.CreateBanner(kUnit, BannerPosition::BottomCenter);
  rig.client.SetBannerBackgroundColor(kUnit, Color{0, 0, 0, 1});
  // Creating a banner does not show it, and neither does setting its color.
  EXPECT_FALSE(rig.viewer.bannerShown());
  rig.client.ShowBanner(kUnit);
  EXPECT_TRUE(rig.viewer.bannerShown());
  rig.Run(25);
  int revenues = 0;
  // Each comparison adds 0 or 1, so this counts the banner's revenue lines.
  for (const std::string& l : rig.rec.lines) revenues += l == "b revenue 0.500000";
  EXPECT_EQ(revenues, 3);  // at 0, 10 and 20 s
  rig.client.HideBanner(kUnit);
  EXPECT_FALSE(rig.viewer.bannerShown());
  rig.rec.lines.clear();
  // Three refresh periods long, so a hidden banner that went on refreshing would be seen to earn.
  rig.Run(30);
  EXPECT_TRUE(rig.rec.lines.empty());
  EXPECT_TRUE(rig.client.Idle());
}

TEST(AdNetworkTest, NotificationsForAGoneClientAreDropped) {
  testing::TestQueue queue;
  AutomaticAdViewer viewer(AdPolicy::Fill);
  int calls = 0;
  {
    AdNetworkClient client(Options(AdPolicy::Fill), queue.Poster(), viewer);
    Subscription s =
        client.OnSdkInitializedEvent.Subscribe([&](const AdSdkConfiguration&) { ++calls; });
    client.SetSdkKey(kKey);
    client.InitializeSdk();
  }
  // The posted task outlives the client and is still run, which is why Drain counts 1. It has to
  // notice that its client is gone.
  EXPECT_EQ(queue.Drain(), 1);
  EXPECT_EQ(calls, 0);
}

TEST(AdNetworkTest, PolicyNames) {
  for (AdPolicy p : {AdPolicy::Rates, AdPolicy::Fill, AdPolicy::NoFill, AdPolicy::DisplayFail,
                     AdPolicy::CloseEarly}) {
    AdPolicy back = AdPolicy::Rates;
    EXPECT_TRUE(ParseAdPolicy(ToString(p), back));
    EXPECT_EQ(back, p);
  }
  AdPolicy out;
  // Names are case-sensitive: "Fill" is refused although Fill is a policy whose own name parses
  // back above.
  EXPECT_FALSE(ParseAdPolicy("Fill", out));
  EXPECT_FALSE(ParseAdPolicy("", out));
}

}  // namespace
}  // namespace cubby::sdk
