// What the clients cost the main thread: logging an event (the row is built and handed to the
// worker, which writes it), and a frame's calls on idle clients (status reads, a typed read, a
// fetch answered from the cache), which should stay under a microsecond.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <mutex>
#include <vector>

#include "engine/log/Log.h"
#include "engine/sdk/Analytics.h"
#include "engine/sdk/RemoteConfig.h"

namespace {

std::string Folder(const char* name) {
  auto dir = std::filesystem::temp_directory_path() /
             (std::string("cubby-bench-sdk-") + name + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

struct Queue {
  std::mutex mutex;
  std::vector<std::function<void()>> items;
  cubby::sdk::MainThreadPoster Poster() {
    return [this](std::function<void()> fn) {
      std::lock_guard lock(mutex);
      items.push_back(std::move(fn));
    };
  }
  void Drain() {
    std::vector<std::function<void()>> run;
    {
      std::lock_guard lock(mutex);
      run.swap(items);
    }
    for (auto& fn : run) fn();
  }
};

void BM_LogEvent(benchmark::State& state) {
  std::string dir = Folder("events");
  Queue queue;
  cubby::sdk::AnalyticsOptions o;
  o.dataFolder = dir;
  cubby::sdk::AnalyticsClient client(o, queue.Poster());
  client.SetUserId("bench-user");
  client.SetUserProperty("tier", "gold");
  for (auto _ : state)
    client.LogEvent("level_end", {{"level", 12.0}, {"result", std::string("win")}});
  state.SetItemsProcessed(state.iterations());
  client.Flush(60'000);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LogEvent);

// One frame of a game that polls both idle clients: nothing in flight, nothing queued.
void BM_IdleFrame(benchmark::State& state) {
  cubby::Log::SetStderrLevel(cubby::LogLevel::Error);
  std::string dir = Folder("idle");
  Queue queue;
  cubby::sdk::RemoteConfigOptions ro;
  cubby::sdk::RemoteConfigClient config(ro, queue.Poster());
  config.SetDefaults(cubby::sdk::ConfigValues{{"speed", "1.5"}});
  cubby::sdk::AnalyticsOptions ao;
  ao.dataFolder = dir;
  cubby::sdk::AnalyticsClient analytics(ao, queue.Poster());
  for (auto _ : state) {
    queue.Drain();
    benchmark::DoNotOptimize(config.LastFetchStatus());
    benchmark::DoNotOptimize(config.Pending());
    benchmark::DoNotOptimize(config.GetDouble("speed"));
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_IdleFrame);

}  // namespace

BENCHMARK_MAIN();
