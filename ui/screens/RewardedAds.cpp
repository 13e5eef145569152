// RewardedAds: the game's ad manager and analytics reports as the screens' ad hooks.
#include "ui/screens/RewardedAds.h"

#include <utility>

#include "services/ads/AdManager.h"
#include "services/analytics/AppEventTracker.h"

namespace cubby::ui {

RewardedAds RewardedAds::FromAdManager() {
  RewardedAds ads;
  ads.show = [](std::function<void()> succeeded, std::function<void()> failed) {
    services::AdManager::Instance()->ShowRewardedAd(std::move(succeeded), std::move(failed));
  };
  ads.report = [](const std::string& position, bool succeeded) {
    services::AppEventTracker::PushEvent_Rewarded_Ads(position, succeeded);
  };
  return ads;
}

}  // namespace cubby::ui
