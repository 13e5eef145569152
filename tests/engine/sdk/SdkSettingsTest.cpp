#include "engine/sdk/SdkSettings.h"

#include <gtest/gtest.h>

#include "engine/platform/DataFolder.h"
#include "engine/platform/Settings.h"

namespace cubby::sdk {
namespace {

TEST(SdkSettings, OptionsComeFromTheSessionSettings) {
  Settings settings(Json{{"sdk",
                          {{"remoteConfigAddress", "https://config.example.invalid/c.json"},
                           {"collectorAddress", "http://127.0.0.1:8123/"},
                           {"analyticsDependencyCheckFails", true}}}});
  DataFolder folder("/tmp/cubby-data");
  EXPECT_EQ(RemoteConfigOptionsFrom(settings).address, "https://config.example.invalid/c.json");
  AnalyticsOptions a = AnalyticsOptionsFrom(settings, folder);
  EXPECT_EQ(a.collectorAddress, "http://127.0.0.1:8123/");
  EXPECT_TRUE(a.dependencyCheckFails);
  EXPECT_EQ(a.dataFolder, "/tmp/cubby-data");

  Settings empty;
  EXPECT_EQ(RemoteConfigOptionsFrom(empty).address, "");
  EXPECT_EQ(AnalyticsOptionsFrom(empty, folder).collectorAddress, "");
  EXPECT_FALSE(AnalyticsOptionsFrom(empty, folder).dependencyCheckFails);
}

}  // namespace
}  // namespace cubby::sdk
