// What the seeker's view cone costs in a drawn frame: the level-like scene of bench_render at
// 1080x1920 offscreen, with the cone rigged as the game rigs it (a 512 x 256 float depth target
// seen from 0.3 m over the seeker's feet, a floor quad of twice the 2 m reach, the catch angle).
// The argument picks what the frame draws:
//   0  the frame without the cone (the play camera only)
//   1  + the depth pass
//   2  + the depth pass and the floor pass (the whole cone)
//   3  + the whole cone, with the six hiders hidden from the seeker and drawn by the reveal shader
// Read the cone's cost as the ratio of the medians of 1, 2 and 3 to that of 0 (run with
// --benchmark_repetitions=5 --benchmark_report_aggregates_only=true).
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/OffscreenGl.h"
#include "bench/render/LevelScene.h"
#include "effects/cone/VisionConeShader.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/Shader.h"
#include "engine/scene/Layers.h"

namespace cubby::bench {
namespace {

constexpr float kRange = 2.0f;
constexpr float kHalfAngleCosine = 0.7f;

void BM_ConeFrame1080x1920(benchmark::State& state) {
  const int what = static_cast<int>(state.range(0));
  OffscreenGl gl = OffscreenGl::Open(state, 64, 64);
  if (!gl) return;
  auto target = RenderTexture::Create(1080, 1920, 24, RenderTextureFormat::ARGB32);
  LevelScene scene = LevelScene::Build(target);

  // The game's rig in place of the scene's wide demonstration cone.
  scene.depthCamera.position = scene.seekerPos + Vec3{0, 0.3f, 0};
  scene.depthCamera.nearClip = 0.05f;
  scene.depthCamera.farClip = 100.0f;
  scene.depthCamera.fieldOfView = 60.0f;
  scene.coneMaterial->SetFloat("_Range", kRange);
  scene.coneMaterial->SetFloat("_RimWidth", 0.07f);
  MeshBuilder quad;
  quad.AddQuad({-kRange, 0.02f, -kRange}, {kRange, 0.02f, -kRange}, {kRange, 0.02f, kRange},
               {-kRange, 0.02f, kRange}, Vec3::Up(), Color::White());
  std::shared_ptr<Mesh> coneQuad = quad.Build("cone");
  for (auto it = scene.objects.begin(); it != scene.objects.end();) {
    const bool isCone = !it->materials.empty() && it->materials[0] == scene.coneMaterial;
    if (isCone && what >= 2) it->mesh = coneQuad;
    it = isCone && what < 2 ? scene.objects.erase(it) : it + 1;
  }
  if (what == 3) {
    // The hiders are the AI-layer parts away from the seeker.
    for (auto& o : scene.objects)
      if (o.layer == Layer::AI &&
          Vec3::Distance(o.model.MultiplyPoint3x4(Vec3::Zero()), scene.seekerPos) > 1.5f)
        o.layer = Layer::Invisible;
    scene.playCamera.layerShaderMask = Layers::MaskOf(Layer::Invisible);
    scene.playCamera.layerShader = effects::VisionConeRevealShader();
    scene.playCamera.layerProperties = scene.coneMaterial;
  }

  GraphicsDevice& device = *gl.device;
  const std::vector<DrawItem> items = scene.Items();
  float t = 0;
  for (auto _ : state) {
    device.BeginFrame(t += 0.016f);
    if (what >= 1) {
      const RenderCamera& d = scene.depthCamera;
      const Vec3 f = d.forward();
      const Vec3 g = Vec3{f.x, 0, f.z}.Normalized();
      scene.coneMaterial->SetVector("_CamPos", {d.position.x, d.position.z, g.x, g.z});
      scene.coneMaterial->SetFloat("_FovCosine", kHalfAngleCosine);
      scene.coneMaterial->SetMatrix("_V_Mat", d.WorldToCameraMatrix());
      scene.coneMaterial->SetMatrix("_VP_Mat", d.ProjectionMatrix() * d.WorldToCameraMatrix());
      device.Render(scene.depthCamera, items, scene.settings);
    }
    device.Render(scene.playCamera, items, scene.settings);
    // Read one pixel so the frame's GPU work is finished inside the timed region.
    device.SetRenderTarget(target);
    benchmark::DoNotOptimize(device.ReadPixels(0, 0, 1, 1));
    device.SetRenderTarget(nullptr);
  }
  state.counters["draws"] = device.stats().drawCalls;
}
BENCHMARK(BM_ConeFrame1080x1920)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()  // the GPU's share is wall time; CPU time alone would run hundreds of frames
    ->MinTime(1.0);

}  // namespace
}  // namespace cubby::bench

BENCHMARK_MAIN();
