// Cost of one paint step of the texture painter at its default sizes: the 1024x1024 depth image of
// the scene, then one subject's 1024x1024 texture redrawn in texture space (copy in, the paint
// draw, copy back), with a second box hiding part of it. A one-pixel read of the painted texture
// ends each step so the GPU's work is inside the timed region.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/OffscreenGl.h"
#include "effects/painter/PaintUVSpaceShader.h"
#include "effects/painter/PaintableMeshes.h"
#include "effects/painter/PaintedSubject.h"
#include "effects/painter/Painter.h"
#include "engine/render/Camera.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace cubby::effects {
namespace {

// A phone-sized screen, a board 5 m ahead (the painted subject, 1024x1024) and a box in front of
// part of it (in the depth image, not painted).
struct Scene {
  World world;
  Painter* painter = nullptr;
  PaintedSubject* board = nullptr;

  GameObject* Box(const char* name, Vec3 position, Vec3 size) {
    GameObject* go = world.CreateGameObject(name);
    go->transform()->SetPosition(position);
    auto* r = go->AddComponent<MeshRenderer>();
    r->mesh = PaintableBox(size, Color::White());
    r->SetSharedMaterial(Material::Lit(Color::White()));
    return go;
  }

  Scene() {
    RenderCamera::SetScreenSize(1080, 1920);
    GameObject* cam = world.CreateGameObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>()->SetEnabled(false);
    GameObject* b = Box("Board", {0, 0, 5}, {3, 3, 0.2f});
    b->SetActive(false);
    board = b->AddComponent<PaintedSubject>();
    board->textureSize = 1024;
    b->SetActive(true);
    Box("Crate", {0.4f, 0, 3}, {0.8f, 0.8f, 0.8f});
    GameObject* p = world.CreateGameObject("Painter");
    p->SetActive(false);
    painter = p->AddComponent<Painter>();
    painter->uvSpaceMaterial = MakeUVSpaceMaterial();
    painter->subjects = {board};
    p->SetActive(true);
    world.Tick(0.02f);
  }
};

void Finish(GraphicsDevice& device, const std::shared_ptr<RenderTexture>& target) {
  device.SetRenderTarget(target);
  benchmark::DoNotOptimize(device.ReadPixels(0, 0, 1, 1));
  device.SetRenderTarget(nullptr);
}

void BM_BrushStroke1024(benchmark::State& state) {
  auto gl = bench::OffscreenGl::Open(state, 64, 64);
  if (!gl) return;
  GraphicsDevice* device = gl.device.get();
  Scene s;
  float x = 300;
  for (auto _ : state) {
    s.painter->PaintAt({x, 960});
    x = x > 800 ? 300 : x + 7;
    Finish(*device, s.board->mainTexture);
  }
}
BENCHMARK(BM_BrushStroke1024)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The depth pass alone, for the share of the stroke it takes.
void BM_DepthPass1024(benchmark::State& state) {
  auto gl = bench::OffscreenGl::Open(state, 64, 64);
  if (!gl) return;
  GraphicsDevice* device = gl.device.get();
  Scene s;
  for (auto _ : state) {
    s.painter->RenderToDepthTexture();
    Finish(*device, s.painter->depthTexture);
  }
}
BENCHMARK(BM_DepthPass1024)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace cubby::effects

BENCHMARK_MAIN();
