// RewardedAds: the game's ad manager and analytics reports as the screens' ad hooks.
#include "ui/screens/RewardedAds.h"

#include <utility>

#include "engine/scene/World.h"
#include "services/ads/AdManager.h"
#include "services/analytics/AppEventTracker.h"

namespace cubby::ui {

RewardedAds RewardedAds::FromAdManager(World& world) {
  RewardedAds ads;
  // The screens holding these hooks live in that world, so it outlives every call.
  ads.show = [w = &world](std::function<void()> succeeded, std::function<void()> failed) {
    services::AdManager::Instance(*w)->ShowRewardedAd(std::move(succeeded), std::move(failed));
  };
  ads.report = [](const std::string& position, bool succeeded) {
    services::AppEventTracker::PushEvent_Rewarded_Ads(position, succeeded);
  };
  return ads;
}

}  // namespace cubby::ui
