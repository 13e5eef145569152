// The adpanel module: the world's ad network shows a rewarded ad through the ad panel. The
// screenshot shows the panel early in a five-second ad ("Reward in 4"), its close
// button at the top right, and the black banner strip at the bottom.
#include <memory>
#include <string>

#include "engine/adpanel/AdPanelViewer.h"
#include "engine/platform/Settings.h"
#include "engine/sdk/SdkSystems.h"
#include "examples/common/Example.h"

using namespace cubby;

int main(int argc, char** argv) {
  examples::Example ex(argc, argv);
  World& world = ex.world();
  ex.AddCamera({0, 0, -10}, {0, 0, 0}, Color::Hex(0x1D4ED8));
  world.Provide<sdk::AdViewer>(std::make_unique<AdPanelViewer>(world));
  world.Service<Settings>().SetValue("ads.policy", "fill");  // every load fills

  sdk::AdNetworkClient& ads = sdk::AdNetworkSystem::Of(world).client();
  const std::string unit = "0123456789abcdef";
  ads.SetSdkKey(std::string(86, 'x'));  // any well-formed key; a real one is a build setting
  ads.InitializeSdk();
  ads.CreateBanner(unit, sdk::BannerPosition::BottomCenter);
  ads.SetBannerBackgroundColor(unit, Color{0, 0, 0, 1});
  ads.ShowBanner(unit);
  ads.LoadRewardedAd(unit);
  ex.RunFrames(70);  // loads take a second of frame time
  if (!ads.IsRewardedAdReady(unit)) return 1;
  ads.ShowRewardedAd(unit);
  ex.RunFrames(60);  // two seconds of the ad
  return ex.Finish();
}
