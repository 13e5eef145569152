// The 3D pass of a shipped level frame at 1080x1920 offscreen: the showcase scene (a shipped
// level, its characters, the seeker's radar), seen from the start pose (the whole level) or from
// the follow camera's pose in play (20 m from the first hider, pitched 70 degrees), is ticked
// outside the timed region, then every camera is rendered again and glFinish waits for the GPU,
// so the time is the pass's CPU
// submission plus the GPU's work. Counters of the timed pass: draw calls, items left out by a
// camera's culling mask (culled) and items outside a camera's view (outside).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "app/ShowcaseScene.h"
#include "bench/OffscreenGl.h"
#include "engine/platform/DataFolder.h"
#include "engine/render/RenderCamera.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/characters/CharacterManager.h"
#include "game/characters/Hider.h"

namespace cubby {
namespace {

void BM_ShippedLevelFrame(benchmark::State& state) {
  auto gl = bench::OffscreenGl::Open(state, 1080, 1920);
  if (!gl) return;
  {
    World world;
    world.Provide<DataFolder>(std::make_unique<DataFolder>(
        (std::filesystem::temp_directory_path() / "cubby-bench").string()));
    const int level = static_cast<int>(state.range(0));
    world.RegisterScene({0, "showcase", [level](World& w) { app::BuildShowcase(w, level); }});
    world.LoadScene(0);
    if (state.range(1) == 1) {
      // The follow camera's pose in play, over the first hider.
      auto* manager = world.FindObjectOfType<game::CharacterManager>();
      GameObject* camera = world.Find("GameCamera");
      if (!manager || manager->hiders.empty() || !manager->hiders[0] || !camera) {
        state.SkipWithError("the showcase has no hider or camera");
        return;
      }
      const Quat pitch = Quat::Euler(70, 0, 0);
      camera->transform()->SetPositionAndRotation(
          manager->hiders[0]->transform()->position() - pitch * Vec3::Forward() * 20.0f, pitch);
    }
    RenderCamera::SetScreenSize(gl.window->DrawableWidth(), gl.window->DrawableHeight());
    // Past the first frames' one-off work (shader compiles, uploads, the radar's first image).
    for (int i = 0; i < 10; ++i) world.Tick(1.0f / 60.0f);
    gl.device->Finish();
    RenderSystem& render = RenderSystem::Of(world);
    for (auto _ : state) {
      state.PauseTiming();
      world.Tick(1.0f / 60.0f);
      gl.device->Finish();
      state.ResumeTiming();
      render.RenderFrame();
      gl.device->Finish();
    }
    state.counters["draws"] = gl.device->stats().drawCalls;
    state.counters["culled"] = gl.device->stats().culled;
    state.counters["outside"] = gl.device->stats().outsideFrustum;
  }
}
// Arguments: the shipped level, and the pose (0: start, 1: in play).
BENCHMARK(BM_ShippedLevelFrame)
    ->Args({1, 0})
    ->Args({3, 0})
    ->Args({1, 1})
    ->Args({3, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace cubby

BENCHMARK_MAIN();
