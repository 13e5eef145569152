// The ad panel: a countdown that ends in the reward, a close button a finger can reach at any
// time (an early close grants nothing), a click on the ad, the banner strip, and the network's
// notifications when it shows through the panel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/adpanel/AdPanelViewer.h"
#include "engine/input/InputSystem.h"
#include "engine/render/RenderCamera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "tests/engine/input/PointerEvents.h"

namespace cubby {
namespace {

// A finger's event.
WindowEvent Pointer(WindowEvent::Type type, Vec2 p) { return testing::PointerEvent(type, 1, p); }

// Runs the panel in a real world with real pointer input and records the viewer's notifications in
// one string, so that a test checks their order and their number at once.
class AdPanelViewerTest : public ::testing::Test {
 protected:
  AdPanelViewerTest() { RenderCamera::SetScreenSize(1080, 1920); }

  // A finger pressing and lifting on the named element, where a finger would reach it.
  bool Tap(const char* name) {
    Vec2 p;
    // An element that is missing or covered by another gives no point, so nothing is fed and the
    // caller sees false.
    if (!world.Service<EventSystem>().TapPoint(name, p)) return false;
    world.Service<InputSystem>().Feed({Pointer(WindowEvent::Type::PointerDown, p)});
    // The press gets a frame of its own before the lift is fed, so the two are handled one after
    // the other as from a real finger.
    world.Tick(0.02f);
    world.Service<InputSystem>().Feed({Pointer(WindowEvent::Type::PointerUp, p)});
    world.Tick(0.02f);
    return true;
  }
  // One letter for each notification: W when watched to the end, K for a click, C for closed. "KC"
  // thus means clicked, then closed, with no reward.
  sdk::AdViewerEvents Recording() {
    sdk::AdViewerEvents e;
    e.watchedToEnd = [this] { seen += "W"; };
    e.clicked = [this] { seen += "K"; };
    e.closed = [this] { seen += "C"; };
    return e;
  }

  // A fixture member, so it outlives the viewers, which are locals of the test bodies built on it.
  World world;
  std::string seen;
};

TEST_F(AdPanelViewerTest, TheCountdownRunsDownToTheRewardAndTheCloseButtonEndsIt) {
  AdPanelViewer viewer(world);
  viewer.Open({sdk::AdFormat::Rewarded, 3}, Recording());
  world.Tick(0.02f);
  ASSERT_TRUE(viewer.IsOpen());
  // Finds the text anew at each call instead of keeping a pointer; it can be used only while the
  // panel is open.
  auto countdown = [&] { return world.Find("AdCountdown")->GetComponent<Text>()->text(); };
  EXPECT_EQ(countdown(), "Reward in 3");
  // 1.5 of the 3 seconds are left and the text says 2, so a second that has begun is still
  // counted.
  viewer.Advance(1.5);
  EXPECT_EQ(countdown(), "Reward in 2");
  // The total is now exactly 3 seconds, which already counts as the end.
  viewer.Advance(1.5);
  EXPECT_EQ(countdown(), "Reward granted");
  // The reward comes at the end of the countdown and not at the close; the panel stays up until it
  // is tapped away.
  EXPECT_EQ(seen, "W");
  ASSERT_TRUE(Tap("AdClose"));
  EXPECT_EQ(seen, "WC");
  EXPECT_FALSE(viewer.IsOpen());
  EXPECT_EQ(world.Find("AdPanel"), nullptr);
}

TEST_F(AdPanelViewerTest, ClosingBeforeTheEndGrantsNothingAndATapOnTheAdIsAClick) {
  AdPanelViewer viewer(world);
  viewer.Open({sdk::AdFormat::Rewarded, 5}, Recording());
  world.Tick(0.02f);
  viewer.Advance(2);
  ASSERT_TRUE(Tap("AdBody"));
  ASSERT_TRUE(Tap("AdClose"));
  // Goes well past the ad's 5 seconds after the close; a countdown still running would add a W
  // here.
  viewer.Advance(10);
  EXPECT_EQ(seen, "KC");
}

TEST_F(AdPanelViewerTest, ThePanelCoversTheGamesScreens) {
  GameObject* screen = world.CreateGameObject("Screen");
  screen->AddComponent<Canvas>()->sortOrder = 100;
  RectTransform* play = RectTransform::Create(world, "Play", screen->transform());
  play->sizeDelta = {1080, 1920};
  play->gameObject()->AddComponent<UiImage>();
  world.Tick(0.02f);
  Vec2 p;
  // Shows that Play can be reached without the panel, so the failure further down is the panel's
  // doing.
  EXPECT_TRUE(world.Service<EventSystem>().TapPoint("Play", p));
  AdPanelViewer viewer(world);
  viewer.Open({sdk::AdFormat::Interstitial, 5}, Recording());
  world.Tick(0.02f);
  EXPECT_FALSE(world.Service<EventSystem>().TapPoint("Play", p));
  EXPECT_TRUE(world.Service<EventSystem>().TapPoint("AdClose", p));
}

TEST_F(AdPanelViewerTest, TheBannerIsAStripInItsColourAtTheBottom) {
  AdPanelViewer viewer(world);
  viewer.SetBanner(true, sdk::BannerPosition::BottomCenter, Color{0, 0, 0, 1});
  world.Tick(0.02f);
  GameObject* strip = world.Find("AdBannerStrip");
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(strip->GetComponent<UiImage>()->color.a, 1.0f);
  Vec2 centre;
  ASSERT_TRUE(world.Service<EventSystem>().ScreenPointOf("AdBannerStrip", centre));
  EXPECT_NEAR(centre.y, 75, 1) << "the strip's centre, 75 px above the bottom (y up)";
  // Turning the banner off takes the strip out of the world; it is not merely hidden.
  viewer.SetBanner(false, sdk::BannerPosition::BottomCenter, Color{0, 0, 0, 1});
  world.Tick(0.02f);
  EXPECT_EQ(world.Find("AdBannerStrip"), nullptr);
}

TEST_F(AdPanelViewerTest, TheNetworkShowsARewardedAdThroughThePanel) {
  AdPanelViewer viewer(world);
  // Holds the callbacks the client posts until the next frame runs them.
  std::vector<std::function<void()>> queue;
  sdk::AdNetworkOptions o;
  o.policy = sdk::AdPolicy::Fill;
  o.loadSeconds = 0.5;
  o.adSeconds = 2;
  sdk::AdNetworkClient client(
      o, [&](std::function<void()> fn) { queue.push_back(fn); }, viewer);
  std::vector<std::string> got;
  Subscription r = client.Rewarded.OnAdReceivedRewardEvent.Subscribe(
      [&](const std::string&, const sdk::AdReward&, const sdk::AdInfo&) {
        got.push_back("reward");
      });
  Subscription h = client.Rewarded.OnAdHiddenEvent.Subscribe(
      [&](const std::string&, const sdk::AdInfo&) { got.push_back("hidden"); });
  auto frame = [&](double dt) {
    // The queue is moved out before it is run, so a callback that posts another one does not grow
    // the list being walked; the new one waits for the next frame.
    auto run = std::move(queue);
    queue.clear();
    for (auto& fn : run) fn();
    client.Advance(dt);
    world.Tick(static_cast<float>(dt));
  };
  client.SetSdkKey(std::string(86, 'a'));
  client.InitializeSdk();
  client.LoadRewardedAd("aaaaaaaaaaaaaaaa");
  // One second in all, past the half second of loading, with frames to spare for the posted
  // callbacks.
  for (int i = 0; i < 10; ++i) frame(0.1);
  ASSERT_TRUE(client.IsRewardedAdReady("aaaaaaaaaaaaaaaa"));
  client.ShowRewardedAd("aaaaaaaaaaaaaaaa");
  // 2.5 seconds for a 2 second ad. The test does not call viewer.Advance here, so the panel's time
  // has to come through the frame's own steps.
  for (int i = 0; i < 25; ++i) frame(0.1);
  EXPECT_EQ(got, std::vector<std::string>{"reward"});
  EXPECT_TRUE(viewer.IsOpen()) << "the panel waits for the player to close it";
  ASSERT_TRUE(Tap("AdClose"));
  // Gives the callbacks posted by the close a frame to run in.
  frame(0.1);
  EXPECT_EQ(got, (std::vector<std::string>{"reward", "hidden"}));
}

}  // namespace
}  // namespace cubby
