// The frame loop's own cost: one World::Tick with N trivial components and R waiting routines.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/scene/World.h"

namespace cubby {
namespace {

struct Spinner : Component {
  float angle = 0;
  void Update() override { angle += time().deltaTime; }
};

struct RoutineHost : Component {};

Routine EveryFrame(int* counter) {
  for (;;) {
    co_await NextFrame{};
    ++*counter;
  }
}

void BM_FrameLoop(benchmark::State& state) {
  const int components = static_cast<int>(state.range(0));
  const int routines = static_cast<int>(state.range(1));
  World world;
  for (int i = 0; i < components; ++i) world.CreateGameObject("spinner")->AddComponent<Spinner>();
  int resumed = 0;
  auto* host = world.CreateGameObject("host")->AddComponent<RoutineHost>();
  for (int i = 0; i < routines; ++i) host->StartRoutine(EveryFrame(&resumed));
  world.Tick(1.0f / 60.0f);  // run the Start calls outside the measurement
  for (auto _ : state) {
    world.Tick(1.0f / 60.0f);
  }
  benchmark::DoNotOptimize(resumed);
  state.counters["components"] = components;
  state.counters["routines"] = routines;
}
BENCHMARK(BM_FrameLoop)->ArgsProduct({{1, 100, 10000}, {0, 1000}})->Unit(benchmark::kMicrosecond);

// Disabling N components one by one between frames (as a scene unload or a cleared wave does to
// each one before it goes): each disable must not cost a pass over every enabled component.
void BM_DisableOneByOne(benchmark::State& state) {
  const int components = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto world = std::make_unique<World>();
    std::vector<Spinner*> spinners;
    for (int i = 0; i < components; ++i)
      spinners.push_back(world->CreateGameObject("spinner")->AddComponent<Spinner>());
    world->Tick(1.0f / 60.0f);
    state.ResumeTiming();
    for (Spinner* s : spinners) s->SetEnabled(false);
    state.PauseTiming();
    world.reset();
    state.ResumeTiming();
  }
  state.counters["components"] = components;
}
BENCHMARK(BM_DisableOneByOne)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Destroying N root objects one by one, oldest first (as a wave of spawned objects is cleared, or
// a game tears down what it made): each removal from the scene's ordered root list must not cost
// a pass over the roots still there.
void BM_DestroyRootsOneByOne(benchmark::State& state) {
  const int objects = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto world = std::make_unique<World>();
    std::vector<GameObject*> roots;
    for (int i = 0; i < objects; ++i) roots.push_back(world->CreateGameObject("root"));
    state.ResumeTiming();
    for (GameObject* g : roots) world->DestroyImmediate(g);
    state.PauseTiming();
    world.reset();
    state.ResumeTiming();
  }
  state.counters["objects"] = objects;
}
BENCHMARK(BM_DestroyRootsOneByOne)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cubby

BENCHMARK_MAIN();
