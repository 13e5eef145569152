// Level loads: cold (parse + navigation bake + template + instance) against warm (the bake taken
// from the in-memory cache), for every shipped level; and the cost of a level at the list limit.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/log/Log.h"
#include "engine/scene/World.h"
#include "game/level/LevelFile.h"
#include "game/level/LevelLoader.h"

namespace {

using namespace cubby;
using namespace cubby::game;

const std::string& FileAt(int index) {
  static const std::vector<std::string> files = LevelFile::ShippedFiles();
  return files.at(static_cast<size_t>(index));
}

void LoadAndInstantiate(benchmark::State& state, NavMeshCache& cache) {
  LoadedLevel level = LevelLoader::Load(FileAt(static_cast<int>(state.range(0))), cache);
  if (!level.ok) state.SkipWithError("a shipped level failed to load");
  World world;
  benchmark::DoNotOptimize(world.Instantiate(level.levelTemplate));
}

void BM_LevelLoadCold(benchmark::State& state) {
  for (auto _ : state) {
    NavMeshCache cache;  // empty: every load bakes
    LoadAndInstantiate(state, cache);
  }
}

void BM_LevelLoadWarm(benchmark::State& state) {
  NavMeshCache cache;
  LoadedLevel first = LevelLoader::Load(FileAt(static_cast<int>(state.range(0))), cache);
  benchmark::DoNotOptimize(first);
  for (auto _ : state) LoadAndInstantiate(state, cache);
}

void ShippedLevels(benchmark::internal::Benchmark* b) {
  int count = static_cast<int>(LevelFile::ShippedFiles().size());
  for (int i = 0; i < count; ++i) b->Arg(i);
  b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_LevelLoadCold)->Apply(ShippedLevels);
BENCHMARK(BM_LevelLoadWarm)->Apply(ShippedLevels);

// A 100 m floor with count walls, small pillars on a grid, and three hide points.
std::string PillarLevel(size_t count) {
  std::string walls;
  size_t side = 1;
  while (side * side < count) ++side;
  const double step = 96.0 / static_cast<double>(side);
  for (size_t i = 0; i < count; ++i) {
    double x = -48 + step * (static_cast<double>(i % side) + 0.5);
    double z = -48 + step * (static_cast<double>(i / side) + 0.5);
    char wall[96];
    std::snprintf(wall, sizeof wall, "%s{\"center\":[%.2f,1,%.2f],\"size\":[0.3,2,0.3]}",
                  i ? "," : "", x, z);
    walls += wall;
  }
  return R"({"name":"Pillars","floor":{"size":[100,100],"color":"#808080"},"wallColor":"#404040",)"
         R"("hidePoints":[[1,0,1],[2,0,2],[3,0,3]],"start":{"center":[0,0,0]},"duration":60,)"
         R"("minHiderSeekCount":3,"walls":[)" +
         walls + "]}";
}

// Parsing a level whose walls list is at the limit (the most a level file may hold).
void BM_LevelParseAtTheWallLimit(benchmark::State& state) {
  const std::string text = PillarLevel(LevelFile::kMaxListEntries);
  for (auto _ : state) {
    LevelParseResult r = LevelFile::Parse(text, "pillars.json");
    if (!r.ok) state.SkipWithError(r.errors.front().c_str());
    benchmark::DoNotOptimize(r);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_LevelParseAtTheWallLimit)->Unit(benchmark::kMillisecond);

// A cold load (parse, bake, build, instantiate) of the largest floor with range(0) walls; at the
// limit, the upper bound of what any readable level file can cost.
void BM_LevelLoadColdLargestFloor(benchmark::State& state) {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("cubby-bench-pillars-" + std::to_string(getpid()) + ".json"))
                               .string();
  std::ofstream(path) << PillarLevel(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    NavMeshCache cache;
    LoadedLevel level = LevelLoader::Load(path, cache);
    if (!level.ok) state.SkipWithError("the pillar level failed to load");
    World world;
    benchmark::DoNotOptimize(world.Instantiate(level.levelTemplate));
  }
  std::remove(path.c_str());
}
BENCHMARK(BM_LevelLoadColdLargestFloor)
    ->Arg(20)
    ->Arg(LevelFile::kMaxListEntries)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
