// A whole frame of the showcase scene drawn at 1080x1920 offscreen: the frame loop with the 3D
// pass over a shipped level (walls, doors, coins, puddles, seven characters) and the UI pass.
// Each iteration reads one pixel back, so the time includes the GPU's work.
// The soak runs the program's own frame (tick, then swap, no read-back) for a few thousand frames
// and reports the resident memory it ends with against where it started: offscreen, nothing but
// the swap bounds the frames queued in the GL driver, so a swap that stops doing so shows here.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <filesystem>
#include <memory>

#include "app/ShowcaseScene.h"
#include "bench/OffscreenGl.h"
#include "engine/platform/DataFolder.h"
#include "engine/render/RenderCamera.h"
#include "engine/scene/World.h"
#include "engine/session/Session.h"

namespace cubby {
namespace {

void BM_ShowcaseFrame(benchmark::State& state) {
  auto gl = bench::OffscreenGl::Open(state, 1080, 1920);
  if (!gl) return;
  {
    // Driven as the program drives it: the session polls the window, ticks and presents.
    SessionOptions options;
    options.fixedDt = 1.0 / 60.0;
    options.window = gl.window.get();
    SessionServices services;
    services.dataFolder = std::make_unique<DataFolder>(
        (std::filesystem::temp_directory_path() / "cubby-bench").string());
    Session session(options, std::move(services));
    World& world = session.world();
    world.RegisterScene({0, "showcase", [](World& w) { app::BuildShowcase(w, 3); }});
    world.LoadScene(0);
    session.StepFrames(5);
    for (auto _ : state) {
      session.StepFrame();
      benchmark::DoNotOptimize(gl.device->ReadPixels(0, 0, 1, 1));
    }
  }
}
BENCHMARK(BM_ShowcaseFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// Resident memory of this process now, in MB.
double ResidentMb() {
  long pages = 0, resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / 1048576.0;
}

void BM_ShowcaseOffscreenSoak(benchmark::State& state) {
  auto gl = bench::OffscreenGl::Open(state, 540, 960);
  if (!gl) return;
  {
    World world;
    world.Provide<DataFolder>(std::make_unique<DataFolder>(
        (std::filesystem::temp_directory_path() / "cubby-bench").string()));
    world.RegisterScene({0, "showcase", [](World& w) { app::BuildShowcase(w, 1); }});
    world.LoadScene(0);
    RenderCamera::SetScreenSize(gl.window->DrawableWidth(), gl.window->DrawableHeight());
    // Past the first frames' one-off allocations (glyph atlas, shaders, uploads).
    for (int i = 0; i < 120; ++i) {
      world.Tick(1.0f / 60.0f);
      gl.window->Swap();
    }
    double start = ResidentMb();
    for (auto _ : state) {
      world.Tick(1.0f / 60.0f);
      gl.window->Swap();
    }
    double end = ResidentMb();
    state.counters["rss_start_mb"] = start;
    state.counters["rss_end_mb"] = end;
    state.counters["rss_growth_mb_per_1000_frames"] =
        (end - start) * 1000.0 / static_cast<double>(state.iterations());
  }
}
BENCHMARK(BM_ShowcaseOffscreenSoak)->Iterations(3000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace cubby

BENCHMARK_MAIN();
