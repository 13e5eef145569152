// Level loads: cold (parse + navigation bake + template + instance) against warm (the bake taken
// from the in-memory cache), for every shipped level.
#include <benchmark/benchmark.h>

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

}  // namespace

BENCHMARK_MAIN();
