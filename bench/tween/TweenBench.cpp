// Cost of one frame of 1,000 running tweens (transform moves and value tweens), of starting and
// finishing tweens every frame, and of 100 animators with part transforms.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweens.h"

namespace cubby {
namespace {

// 1,000 endless tweens, half moving transforms and half driving floats, updated once per
// iteration through the manager (no frame loop around it).
void BM_Update1000Tweens(benchmark::State& state) {
  World world;
  std::vector<float> values(500);
  for (int i = 0; i < 500; ++i) {
    Transform* t = world.CreateGameObject("t")->transform();
    Tweens::Move(t, {1, 2, 3}, 1.0f + i * 0.001f).SetLoops(-1, LoopType::Yoyo);
    Tweens::Value(0.0f, 1.0f, 0.5f, [&values, i](float v) { values[static_cast<size_t>(i)] = v; })
        .SetEase(Ease::InOutSine)
        .SetLoops(-1);
  }
  TweenSystem& manager = world.Service<TweenSystem>();
  for (auto _ : state) {
    manager.Update(1.0f / 60, 1.0f / 60);
    benchmark::DoNotOptimize(values.data());
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Update1000Tweens);

// Short tweens made and completed continually: 50 new ones a frame living 20 frames.
void BM_ChurnTweens(benchmark::State& state) {
  World world;
  float sink = 0;
  TweenSystem& manager = world.Service<TweenSystem>();
  for (auto _ : state) {
    for (int i = 0; i < 50; ++i)
      Tweens::Value(0.0f, 1.0f, 20.0f / 60, [&sink](float v) { sink += v; });
    manager.Update(1.0f / 60, 1.0f / 60);
  }
  benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_ChurnTweens);

// 100 characters walking, each with six part transforms, through the whole frame loop.
void BM_Frame100Animators(benchmark::State& state) {
  World world;
  auto controller = AnimatorController::Parse(R"({
    "parameters": {"move": true},
    "states": [{"name": "Idle", "motion": "idle"}, {"name": "Move", "motion": "walk"}],
    "transitions": [{"from": "Idle", "to": "Move", "conditions": ["move"], "duration": 0.2}]})",
                                              "bench");
  for (int i = 0; i < 100; ++i) {
    GameObject* go = world.CreateGameObject("c");
    for (const char* part : {"body", "head", "handL", "handR", "footL", "footR"})
      world.CreateGameObject(part, go->transform());
    go->AddComponent<Animator>(controller);
  }
  for (auto _ : state) world.Tick(1.0f / 60);
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_Frame100Animators);

}  // namespace
}  // namespace cubby

BENCHMARK_MAIN();
