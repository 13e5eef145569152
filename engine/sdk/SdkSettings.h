// The clients' options from a session's settings ("sdk.*") and data folder.
#pragma once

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

}  // namespace cubby::sdk
