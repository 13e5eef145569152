/*
 * Turns the engine's settings and data folder into the option structs for remote configuration,
 * analytics and ads. Each function starts from a default-constructed struct and overwrites only
 * what settings may change.
 */
#include "engine/sdk/SdkSettings.h"

#include "engine/log/Log.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Settings.h"

namespace cubby::sdk {

// Time-outs, the body limit, throttling and the clock keep the struct's defaults.
RemoteConfigOptions RemoteConfigOptionsFrom(const Settings& settings) {
  RemoteConfigOptions o;
  o.address = settings.GetString("sdk.remoteConfigAddress");
  return o;
}

AnalyticsOptions AnalyticsOptionsFrom(const Settings& settings, const DataFolder& dataFolder) {
  AnalyticsOptions o;
  // Rows are stored under this folder even when no collector address is set.
  o.dataFolder = dataFolder.Path();
  o.collectorAddress = settings.GetString("sdk.collectorAddress");
  o.dependencyCheckFails = settings.GetBool("sdk.analyticsDependencyCheckFails", false);
  return o;
}

AdNetworkOptions AdNetworkOptionsFrom(const Settings& settings) {
  AdNetworkOptions o;
  std::string policy = settings.GetString("ads.policy");
  // An empty policy skips both the parse and the warning, leaving the struct's own default.
  if (!policy.empty() && !ParseAdPolicy(policy, o.policy))
    Log::Warning(
        "settings: ads.policy: expected fill, nofill, display-fail, close-early or rates, "
        "found \"" +
        policy + "\"; using rates");
  // Each field's current value is passed as the fallback, so these defaults are defined in
  // AdNetworkOptions alone.
  o.loadSeconds = settings.GetNumber("ads.loadSeconds", o.loadSeconds);
  o.fillRate = settings.GetNumber("ads.fillRate", o.fillRate);
  o.displayFailRate = settings.GetNumber("ads.displayFailRate", o.displayFailRate);
  o.revenuePerImpression = settings.GetNumber("ads.revenuePerImpression", o.revenuePerImpression);
  o.bannerRevenuePerImpression =
      settings.GetNumber("ads.bannerRevenuePerImpression", o.bannerRevenuePerImpression);
  o.bannerRefreshSeconds = settings.GetNumber("ads.bannerRefreshSeconds", o.bannerRefreshSeconds);
  o.adSeconds = settings.GetNumber("ads.adSeconds", o.adSeconds);
  // The seed's fallback of 1 is set here instead. A negative setting wraps: -1 becomes
  // 18446744073709551615.
  o.seed = static_cast<uint64_t>(settings.GetInt("ads.seed", 1));
  return o;
}

// Strings are copied as read, with no check for empty ones.
AdBuildSettings AdBuildSettingsFrom(const Settings& settings) {
  AdBuildSettings b;
  b.sdkKey = settings.GetString("ads.sdkKey");
  b.interstitialAdUnitId = settings.GetString("ads.interstitialAdUnitId");
  b.rewardedAdUnitId = settings.GetString("ads.rewardedAdUnitId");
  b.bannerAdUnitId = settings.GetString("ads.bannerAdUnitId");
  return b;
}

}  // namespace cubby::sdk
