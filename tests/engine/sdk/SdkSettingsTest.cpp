/*
 * Checks that the session's settings reach the sdk, first as option structs and then through a
 * running world. The first test turns settings into options without starting anything. The second
 * provides a data folder and settings to a World, obtains both clients from its systems and ticks
 * the world until their answers arrive. It then reads a fetched value and logs an event to see
 * that both clients work.
 */
#include "engine/sdk/SdkSettings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>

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

  // With no sdk section the addresses come out empty and the forced failure is off, so leaving the
  // settings out is not an error.
  Settings empty;
  EXPECT_EQ(RemoteConfigOptionsFrom(empty).address, "");
  EXPECT_EQ(AnalyticsOptionsFrom(empty, folder).collectorAddress, "");
  EXPECT_FALSE(AnalyticsOptionsFrom(empty, folder).dependencyCheckFails);
}

}  // namespace
}  // namespace cubby::sdk

#include <filesystem>
#include <thread>

#include "engine/scene/World.h"
#include "engine/sdk/SdkSystems.h"

namespace cubby::sdk {
namespace {

// The world's services answer through the world's queue: a completion runs in a frame's Tick,
// never on the worker.
TEST(SdkSystems, CompletionsArriveInTheWorldsFrame) {
  // The process id separates runs that happen at the same time, and clearing the folder means the
  // analytics file found at the end was written by this run.
  std::string dir = ::testing::TempDir() + "/cubby_sdk_world_" + std::to_string(::getpid());
  std::filesystem::remove_all(dir);
  std::string config = dir + "-config.json";
  std::filesystem::create_directories(dir);
  { std::ofstream(config) << R"({"speed":2.5})"; }
  World world;
  // The folder and the settings are provided before the systems are first asked for, so they are
  // in place when the clients get their options.
  world.Provide<DataFolder>(std::make_unique<DataFolder>(dir));
  world.Provide<Settings>(std::make_unique<Settings>(
      Json{{"audio", {{"enabled", false}}},
           {"sdk", {{"remoteConfigAddress", "file://" + config},
                    {"analyticsDependencyCheckFails", true}}}}));
  std::thread::id mainThread = std::this_thread::get_id();
  std::optional<bool> fetched, available;
  RemoteConfigClient& config_ = RemoteConfigSystem::Of(world).client();
  config_.Fetch(0, [&](bool ok) {
    EXPECT_EQ(std::this_thread::get_id(), mainThread);
    fetched = ok;
  });
  AnalyticsSystem::Of(world).client().CheckDependencies([&](bool ok) { available = ok; });
  // Even an answer fixed by the settings isn't given inside the call; it waits for a tick like the
  // fetch does.
  EXPECT_FALSE(available.has_value());
  // The pause gives the worker time between frames. 2000 rounds of at least 5 ms allow ten seconds
  // or more before the checks below fail.
  for (int i = 0; i < 2000 && !(fetched && available); ++i) {
    world.Tick(1.0f / 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(fetched.has_value());
  EXPECT_TRUE(*fetched);
  ASSERT_TRUE(available.has_value());
  // The setting forces this answer, so false is the expected result and not a sign of trouble.
  EXPECT_FALSE(*available);
  config_.Activate();
  EXPECT_DOUBLE_EQ(config_.GetDouble("speed"), 2.5);
  AnalyticsSystem::Of(world).client().LogEvent("app_open");
  // No collector address is set here, yet Flush succeeds and the event is found in the data
  // folder's file. The failed dependency check doesn't stop logging either.
  EXPECT_TRUE(AnalyticsSystem::Of(world).client().Flush(10'000));
  EXPECT_TRUE(std::filesystem::exists(dir + "/analytics.jsonl"));
  std::filesystem::remove(config);
}

}  // namespace
}  // namespace cubby::sdk
