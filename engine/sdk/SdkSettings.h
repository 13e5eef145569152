// The clients' options from a session's settings ("sdk.*") and data folder.
#pragma once

#include <string>

#include "engine/sdk/AdNetwork.h"
#include "engine/sdk/Analytics.h"
#include "engine/sdk/RemoteConfig.h"

namespace cubby {
class Settings;
class DataFolder;
}  // namespace cubby

namespace cubby::sdk {

// sdk.remoteConfigAddress; the rest are the defaults of RemoteConfigOptions.
RemoteConfigOptions RemoteConfigOptionsFrom(const Settings& settings);
// sdk.collectorAddress and sdk.analyticsDependencyCheckFails; rows go under the data folder.
AnalyticsOptions AnalyticsOptionsFrom(const Settings& settings, const DataFolder& dataFolder);

// ads.policy (empty or unknown: Rates, the latter with a warning), the rates, times, revenues and
// the seed.
AdNetworkOptions AdNetworkOptionsFrom(const Settings& settings);

// The ad network's build settings. Secrets: never logged.
struct AdBuildSettings {
  std::string sdkKey;
  std::string interstitialAdUnitId, rewardedAdUnitId, bannerAdUnitId;
};
AdBuildSettings AdBuildSettingsFrom(const Settings& settings);

}  // namespace cubby::sdk
