// Per-frame particle cost: one 60 Hz step of 5,000 live particles, and writing their quads.
#include <benchmark/benchmark.h>

#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemRenderer.h"
#include "engine/scene/World.h"

namespace cubby {
namespace {

constexpr int kParticles = 5000;

// Long-lived particles with gravity and colour/size curves, kept at kParticles.
ParticleSystem* Setup(World& world) {
  auto* go = world.CreateGameObject("fx");
  auto* ps = go->AddComponent<ParticleSystem>();
  ps->maxParticles = kParticles;
  // Rate emission is off, so the single Emit call below supplies the whole population.
  ps->rateOverTime = 0;
  // At 1/60 s a step, a particle would need about 60 million steps to expire, so the count holds
  // steady while the benchmark runs.
  ps->startLifetime = 1e6f;
  ps->startSpeed = {1, 3};
  ps->gravityModifier = 0.5f;
  ps->angularVelocity = {-90, 90};
  ps->colorOverLifetime.keys = {{0, Color::White()}, {1, Color::White().WithAlpha(0)}};
  ps->sizeOverLifetime.keys = {{0, 0.5f}, {1, 1.0f}};
  ps->randomSeed = 9;
  ps->Emit(kParticles);
  return ps;
}

void BM_Simulate5000(benchmark::State& state) {
  World world;
  ParticleSystem* ps = Setup(world);
  for (auto _ : state) {
    ps->Simulate(1.0f / 60);
    benchmark::DoNotOptimize(ps->particles().data());
  }
  // The count is read once, after the loop, and multiplied by the iterations. That is right only
  // while no particle dies or is added during the run.
  state.SetItemsProcessed(state.iterations() * ps->particleCount());
}
BENCHMARK(BM_Simulate5000);

void BM_BuildMesh5000(benchmark::State& state) {
  World world;
  ParticleSystem* ps = Setup(world);
  // Simulate is not called here, so each iteration builds quads from the particles as Emit left
  // them.
  auto* r = ps->gameObject()->AddComponent<ParticleSystemRenderer>();
  // Arg 0 measures Billboard and Arg 1 measures Flat.
  r->renderMode = state.range(0) ? ParticleRenderMode::Flat : ParticleRenderMode::Billboard;
  for (auto _ : state) benchmark::DoNotOptimize(r->BuildMesh().vertexCount());
  state.SetItemsProcessed(state.iterations() * ps->particleCount());
}
BENCHMARK(BM_BuildMesh5000)->Arg(0)->Arg(1);

}  // namespace
}  // namespace cubby

BENCHMARK_MAIN();
