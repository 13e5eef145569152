// Per-frame cost of footprint trails: seven characters whose trails hold 200 live prints between
// them, one 60 Hz world frame, and the quads of every print written for drawing.
#include <benchmark/benchmark.h>

#include <vector>

#include "effects/paint/FootStepParticleController.h"
#include "effects/paint/PaintRigs.h"
#include "engine/particles/ParticleSystemRenderer.h"
#include "engine/scene/World.h"

namespace cubby::effects {
namespace {

constexpr int kCharacters = 7;
constexpr int kPrints = 200;

struct Trails {
  World world;
  std::vector<FootStepParticleController*> trails;

  // Walks each character a metre a frame from its puddle until the seven trails hold kPrints
  // prints; the prints live far longer than the benchmark and the trails never end.
  Trails() {
    for (int i = 0; i < kCharacters; ++i) {
      GameObject* go = world.CreateGameObject("Character");
      go->transform()->SetPosition({3.0f * i, 0, 0});
      trails.push_back(AddFootSteps(*go, nullptr, 0.6f));
    }
    world.Tick(0.02f);
    for (auto* t : trails) t->Show(Color{0.3f, 0.7f, 1.0f, 1}, 1e6f, 1e6f);
    int made = 0;
    for (float z = 1; made < kPrints; z += 1) {
      for (auto* t : trails) {
        if (made == kPrints) break;
        Vec3 p = t->transform()->position();
        t->transform()->SetPosition({p.x, 0, z});
        ++made;
      }
      world.Tick(0.02f);
    }
  }
  int Live() const {
    int n = 0;
    for (auto* t : trails) n += t->particleSystemFootStep->particleCount();
    return n;
  }
};

void BM_FrameWith200Prints(benchmark::State& state) {
  Trails s;
  for (auto _ : state) s.world.Tick(1.0f / 60);
  state.counters["prints"] = s.Live();
  state.SetItemsProcessed(state.iterations() * s.Live());
}
BENCHMARK(BM_FrameWith200Prints);

void BM_PrintQuads200(benchmark::State& state) {
  Trails s;
  std::vector<ParticleSystemRenderer*> renderers;
  for (auto* t : s.trails)
    renderers.push_back(t->particleSystemFootStep->gameObject()->GetComponent<ParticleSystemRenderer>());
  for (auto _ : state)
    for (auto* r : renderers) benchmark::DoNotOptimize(r->BuildMesh().vertexCount());
  state.counters["prints"] = s.Live();
  state.SetItemsProcessed(state.iterations() * s.Live());
}
BENCHMARK(BM_PrintQuads200);

}  // namespace
}  // namespace cubby::effects

BENCHMARK_MAIN();
