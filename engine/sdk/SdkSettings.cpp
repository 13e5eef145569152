#include "engine/sdk/SdkSettings.h"

#include "engine/platform/DataFolder.h"
#include "engine/platform/Settings.h"

namespace cubby::sdk {

RemoteConfigOptions RemoteConfigOptionsFrom(const Settings& settings) {
  RemoteConfigOptions o;
  o.address = settings.GetString("sdk.remoteConfigAddress");
  return o;
}

AnalyticsOptions AnalyticsOptionsFrom(const Settings& settings, const DataFolder& dataFolder) {
  AnalyticsOptions o;
  o.dataFolder = dataFolder.Path();
  o.collectorAddress = settings.GetString("sdk.collectorAddress");
  o.dependencyCheckFails = settings.GetBool("sdk.analyticsDependencyCheckFails", false);
  return o;
}

}  // namespace cubby::sdk
