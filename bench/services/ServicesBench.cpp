// What the services cost the main thread. Reports: one "level_status" through AppEventTracker
// (the record, its conversion, the client's row, the event-log record) in a world whose tracker is
// ready, i.e. events queued per second. Idle frames: the ad network's frame hook with both ads
// loaded and nothing in flight (the goal is under a microsecond), and with a banner on screen.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "engine/log/Log.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Settings.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/sdk/AdNetwork.h"
#include "engine/sdk/SdkSystems.h"
#include "services/analytics/AppEventTracker.h"
#include "services/analytics/Tracker.h"
#include "services/analytics/TrackerController.h"

namespace {

std::string Folder(const char* name) {
  auto dir = std::filesystem::temp_directory_path() /
             (std::string("cubby-bench-services-") + name + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

void BM_LevelStatusEvent(benchmark::State& state) {
  cubby::Log::SetStderrLevel(cubby::LogLevel::Error);
  std::string dir = Folder("events");
  {
    cubby::World world;
    world.Provide<cubby::DataFolder>(std::make_unique<cubby::DataFolder>(dir));
    world.Provide<cubby::Settings>(std::make_unique<cubby::Settings>(
        cubby::Json{{"device", {{"reachability", "local"}}}}));
    world.CreateGameObject("Tracker")->AddComponent<cubby::services::TrackerController>();
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!cubby::services::Tracker::IsReady() && std::chrono::steady_clock::now() < limit) {
      world.Tick(1.0f / 60);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!cubby::services::Tracker::IsReady()) state.SkipWithError("the tracker never got ready");
    int level = 1;
    for (auto _ : state) cubby::services::AppEventTracker::PushEvent_Level(++level, true, false);
    state.SetItemsProcessed(state.iterations());
    cubby::sdk::AnalyticsSystem::Of(world).client().Flush(60'000);
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LevelStatusEvent);

// The ad network as its frame hook drives it: both ads loaded, nothing loading or on screen.
void IdleFrame(benchmark::State& state, bool banner) {
  std::vector<std::function<void()>> queue;
  cubby::sdk::AutomaticAdViewer viewer(cubby::sdk::AdPolicy::Fill);
  cubby::sdk::AdNetworkOptions o;
  o.policy = cubby::sdk::AdPolicy::Fill;
  cubby::sdk::AdNetworkClient client(o, [&](std::function<void()> fn) { queue.push_back(fn); },
                                     viewer);
  client.SetSdkKey(std::string(86, 'k'));
  client.InitializeSdk();
  client.LoadInterstitial("00000000000000a1");
  client.LoadRewardedAd("00000000000000b2");
  if (banner) {
    client.CreateBanner("00000000000000c3", cubby::sdk::BannerPosition::BottomCenter);
    client.ShowBanner("00000000000000c3");
  }
  for (int i = 0; i < 120; ++i) client.Advance(1.0 / 60);
  queue.clear();
  for (auto _ : state) {
    if (!client.Idle()) client.Advance(1.0 / 60);
    benchmark::DoNotOptimize(client.Idle());
    queue.clear();
  }
}
void BM_AdNetworkIdleFrame(benchmark::State& state) { IdleFrame(state, false); }
void BM_AdNetworkBannerFrame(benchmark::State& state) { IdleFrame(state, true); }
BENCHMARK(BM_AdNetworkIdleFrame);
BENCHMARK(BM_AdNetworkBannerFrame);

}  // namespace
BENCHMARK_MAIN();
