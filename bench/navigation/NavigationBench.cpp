// Costs of navigation: baking a level-sized map against loading it from the bake cache, one path
// query across the map, and one crowd update with 7, 70 and 700 walking agents, on that map and
// on a map that grows with them (seven agents to every 30 m block of rooms).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <vector>

#include "engine/log/Log.h"
#include "engine/navigation/NavMeshCache.h"
#include "engine/navigation/NavMeshWorld.h"

namespace cubby {
namespace {

// A 30 m x 30 m floor split into 3 x 3 rooms of 10 m by 0.3 m walls, 2 m high, with a 1.6 m
// doorway in the middle of every inner wall piece, two cover walls and a closed door.
NavBuildInput LevelMap() {
  NavBuildInput in;
  in.AddFloor({{0, -0.1f, 0}, {30, 0.2f, 30}});
  in.AddObstacle({{0, 1, -15}, {30.3f, 2, 0.3f}});
  in.AddObstacle({{0, 1, 15}, {30.3f, 2, 0.3f}});
  in.AddObstacle({{-15, 1, 0}, {0.3f, 2, 29.7f}});
  in.AddObstacle({{15, 1, 0}, {0.3f, 2, 29.7f}});
  for (float line : {-5.0f, 5.0f}) {
    for (float room : {-10.0f, 0.0f, 10.0f}) {
      // Two pieces of 4.2 m either side of a 1.6 m doorway at the room's middle.
      for (float side : {-1.0f, 1.0f}) {
        in.AddObstacle({{line, 1, room + side * 2.9f}, {0.3f, 2, 4.2f}});
        in.AddObstacle({{room + side * 2.9f, 1, line}, {4.2f, 2, 0.3f}});
      }
    }
  }
  in.AddObstacle({{-10, 1, -10}, {3, 2, 0.3f}, 30.0f});
  in.AddObstacle({{10, 1, 10}, {0.3f, 2, 3}, -20.0f});
  in.AddDoor({{5, 1, 10}, {0.08f, 2, 1.6f}}, false);
  return in;
}

const char kLevelFile[] = "bench level: 3 x 3 rooms, 30 m";

const NavMeshData& LevelData() {
  static std::shared_ptr<NavMeshData> data = NavMeshBuilder::Build(LevelMap(), {}).data;
  return *data;
}

void BM_BakeLevelCold(benchmark::State& state) {
  const NavBuildInput in = LevelMap();
  for (auto _ : state) {
    NavBuildResult r = NavMeshBuilder::Build(in, {});
    benchmark::DoNotOptimize(r.data);
  }
  state.counters["polygons"] = LevelData().polygonCount();
}
BENCHMARK(BM_BakeLevelCold)->Unit(benchmark::kMillisecond);

// A level load that finds its bake on disk: read, check, add to the system.
void BM_LoadLevelCachedOnDisk(benchmark::State& state) {
  const auto folder = std::filesystem::temp_directory_path() / "cubby-bench-navigation";
  NavMeshCache(folder.string()).Get("level", kLevelFile, {}, LevelMap);
  for (auto _ : state) {
    NavMeshCache cache(folder.string());
    NavCacheResult r = cache.Get("level", kLevelFile, {}, LevelMap);
    NavMeshWorld nav;
    benchmark::DoNotOptimize(nav.AddData(*r.data));
    if (r.source != NavCacheSource::Disk) state.SkipWithError("not loaded from disk");
  }
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_LoadLevelCachedOnDisk)->Unit(benchmark::kMillisecond);

// The same level loaded a second time in one run: from memory.
void BM_LoadLevelCachedInMemory(benchmark::State& state) {
  NavMeshCache cache;
  cache.Get("level", kLevelFile, {}, LevelMap);
  for (auto _ : state) {
    NavCacheResult r = cache.Get("level", kLevelFile, {}, LevelMap);
    NavMeshWorld nav;
    benchmark::DoNotOptimize(nav.AddData(*r.data));
  }
}
BENCHMARK(BM_LoadLevelCachedInMemory)->Unit(benchmark::kMillisecond);

// Random points on the surface, from a fixed seed.
std::vector<Vec3> SurfacePoints(NavMeshWorld& nav, int count, uint64_t seed) {
  Random rng(seed);
  std::vector<Vec3> out;
  while (int(out.size()) < count) {
    NavHit hit;
    if (nav.SamplePosition({rng.Range(-14.5f, 14.5f), 0, rng.Range(-14.5f, 14.5f)}, 0.2f, &hit))
      out.push_back(hit.position);
  }
  return out;
}

void BM_PathQueryAcrossTheMap(benchmark::State& state) {
  NavMeshWorld nav;
  nav.AddData(LevelData());
  const std::vector<Vec3> points = SurfacePoints(nav, 256, 7);
  size_t i = 0;
  NavPath path;
  for (auto _ : state) {
    nav.CalculatePath(points[i % 256], points[(i + 101) % 256], path);
    benchmark::DoNotOptimize(path.corners.data());
    ++i;
  }
}
BENCHMARK(BM_PathQueryAcrossTheMap)->Unit(benchmark::kMicrosecond);

// One timed 1/60 s update. The update alone is timed, on the monotonic clock (tens of nanoseconds
// a reading): pausing the benchmark's timer for the re-targeting between updates reads the
// process's CPU clock, a system call of about a microsecond each time, a seventh of the 7-agent
// update. The benchmarks using it are registered with UseManualTime.
void TimedUpdate(benchmark::State& state, NavMeshWorld& nav) {
  const auto start = std::chrono::steady_clock::now();
  nav.Update(1.0f / 60.0f);
  state.SetIterationTime(
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

// One 1/60 s crowd update with n agents walking between random points; an agent that arrives
// gets a new destination (outside the timing).
void BM_CrowdUpdate(benchmark::State& state) {
  Log::SetStderrLevel(LogLevel::Error);
  const int n = int(state.range(0));
  NavMeshWorld nav;
  nav.AddData(LevelData());
  const std::vector<Vec3> points = SurfacePoints(nav, 1024, 11);
  std::vector<NavAgentHandle> agents;
  Random rng(3);
  for (int i = 0; i < n; ++i) {
    agents.push_back(nav.AddAgent(points[size_t(i) % points.size()]));
    agents.back().SetDestination(points[size_t(rng.Range(0, 1024))]);
  }
  // Let the first path requests settle so the measure is of walking crowds.
  for (int i = 0; i < 120; ++i) nav.Update(1.0f / 60.0f);
  for (auto _ : state) {
    TimedUpdate(state, nav);
    for (NavAgentHandle& a : agents)
      if (!a.pathPending() && a.remainingDistance() < 0.05f)
        a.SetDestination(points[size_t(rng.Range(0, 1024))]);
  }
}
BENCHMARK(BM_CrowdUpdate)
    ->Arg(7)
    ->Arg(70)
    ->Arg(700)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// A map of blocks x 30 m blocks, each of 3 x 3 rooms of 10 m, with a 1.6 m doorway in the middle
// of every inner wall piece (between blocks too), so that the area grows with the blocks and
// every room is like the level's. Baked at 0.2 m cells to keep the bake of 100 blocks short.
NavBuildInput GridMap(int rows, int cols) {
  NavBuildInput in;
  const float w = 30.0f * float(cols), d = 30.0f * float(rows);
  in.AddFloor({{0, -0.1f, 0}, {w, 0.2f, d}});
  in.AddObstacle({{0, 1, -d * 0.5f}, {w + 0.3f, 2, 0.3f}});
  in.AddObstacle({{0, 1, d * 0.5f}, {w + 0.3f, 2, 0.3f}});
  in.AddObstacle({{-w * 0.5f, 1, 0}, {0.3f, 2, d - 0.3f}});
  in.AddObstacle({{w * 0.5f, 1, 0}, {0.3f, 2, d - 0.3f}});
  const int roomsX = 3 * cols, roomsZ = 3 * rows;
  for (int i = 1; i < roomsX; ++i) {  // walls across x, one piece pair per room along z
    const float x = -w * 0.5f + 10.0f * float(i);
    for (int r = 0; r < roomsZ; ++r) {
      const float z = -d * 0.5f + 10.0f * float(r) + 5.0f;
      for (float side : {-1.0f, 1.0f}) in.AddObstacle({{x, 1, z + side * 2.9f}, {0.3f, 2, 4.2f}});
    }
  }
  for (int j = 1; j < roomsZ; ++j) {
    const float z = -d * 0.5f + 10.0f * float(j);
    for (int r = 0; r < roomsX; ++r) {
      const float x = -w * 0.5f + 10.0f * float(r) + 5.0f;
      for (float side : {-1.0f, 1.0f}) in.AddObstacle({{x + side * 2.9f, 1, z}, {4.2f, 2, 0.3f}});
    }
  }
  return in;
}

// The blocks for n agents, seven to a block, as rows x cols as near square as divides.
std::pair<int, int> BlocksFor(int n) {
  const int blocks = std::max(1, n / 7);
  int rows = 1;
  for (int r = 1; r * r <= blocks; ++r)
    if (blocks % r == 0) rows = r;
  return {rows, blocks / rows};
}

const NavMeshData& GridData(int rows, int cols) {
  static std::map<std::pair<int, int>, std::shared_ptr<NavMeshData>> baked;
  auto& data = baked[{rows, cols}];
  if (!data) {
    NavBuildSettings settings;
    settings.cellSize = 0.2f;
    data = NavMeshBuilder::Build(GridMap(rows, cols), settings).data;
  }
  return *data;
}

// A random point on the surface of block b (blocks numbered along rows).
Vec3 PointInBlock(NavMeshWorld& nav, int rows, int cols, int b, Random& rng) {
  const float x0 = -15.0f * float(cols) + 30.0f * float(b % cols);
  const float z0 = -15.0f * float(rows) + 30.0f * float(b / cols);
  for (;;) {
    NavHit hit;
    if (nav.SamplePosition({x0 + rng.Range(0.5f, 29.5f), 0, z0 + rng.Range(0.5f, 29.5f)}, 0.3f,
                           &hit))
      return hit.position;
  }
}

// One 1/60 s crowd update with n agents on a map that grows with them: seven agents to a block,
// each walking between random points of its own block (so paths are as long at every size).
// Scrambled, the agents are added in no order of place (as a crowd that characters have joined
// and left over time), block 37 k mod n / 7 for the k-th.
void CrowdOnGrowingMap(benchmark::State& state, bool scrambled) {
  Log::SetStderrLevel(LogLevel::Error);
  const int n = int(state.range(0));
  const auto [rows, cols] = BlocksFor(n);
  NavMeshWorld nav;
  if (!nav.AddData(GridData(rows, cols)).valid()) {
    state.SkipWithError("map not added");
    return;
  }
  std::vector<NavAgentHandle> agents(static_cast<size_t>(n));
  Random rng(3);
  for (int k = 0; k < n; ++k) {
    // 37 shares no factor with 7 x 2^a x 5^b agents: every agent is added once.
    const int i = scrambled ? int(int64_t(k) * 37 % n) : k;
    agents[size_t(i)] = nav.AddAgent(PointInBlock(nav, rows, cols, i / 7, rng));
    agents[size_t(i)].SetDestination(PointInBlock(nav, rows, cols, i / 7, rng));
  }
  for (int i = 0; i < 120; ++i) nav.Update(1.0f / 60.0f);
  for (auto _ : state) {
    TimedUpdate(state, nav);
    for (size_t i = 0; i < agents.size(); ++i)
      if (!agents[i].pathPending() && agents[i].remainingDistance() < 0.05f)
        agents[i].SetDestination(PointInBlock(nav, rows, cols, int(i) / 7, rng));
  }
  state.counters["blocks"] = rows * cols;
  state.counters["polygons"] = GridData(rows, cols).polygonCount();
  state.counters["reorders"] = double(nav.crowdReorders());
}
void BM_CrowdUpdateGrowingMap(benchmark::State& state) { CrowdOnGrowingMap(state, false); }
void BM_CrowdUpdateGrowingMapScrambled(benchmark::State& state) { CrowdOnGrowingMap(state, true); }
BENCHMARK(BM_CrowdUpdateGrowingMap)
    ->Arg(7)
    ->Arg(70)
    ->Arg(700)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CrowdUpdateGrowingMapScrambled)
    ->Arg(700)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cubby

BENCHMARK_MAIN();
