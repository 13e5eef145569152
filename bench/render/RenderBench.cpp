// Cost of rendering one frame of a level-like scene at 1080x1920 into an offscreen target.
// `bench_render --shot=FILE.png` also writes that frame as a PNG before benchmarking.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "LevelScene.h"
#include "engine/platform/Window.h"
#include "engine/render/Image.h"

namespace {

// Members are destroyed in reverse order, so the device goes before the window whose GL context it
// uses.
struct Context {
  std::unique_ptr<cubby::Window> window;
  std::unique_ptr<cubby::GraphicsDevice> device;
};

// Created on the first call and then shared by main and the benchmark. A failure is kept as well:
// device stays null and later calls do not try again, so callers must check it.
Context& Ctx() {
  static Context c = [] {
    Context x;
    cubby::WindowSettings s;
    // The window can be tiny because frames are drawn into a separate render target.
    s.width = 64;
    s.height = 64;
    s.mode = cubby::WindowMode::Offscreen;
    std::string error;
    x.window = cubby::Window::Create(s, &error);
    if (x.window) x.device = cubby::GraphicsDevice::Create(&error);
    if (!x.device) std::fprintf(stderr, "bench_render: no GL context: %s\n", error.c_str());
    return x;
  }();
  return c;
}

void BM_LevelFrame1080x1920(benchmark::State& state) {
  auto* device = Ctx().device.get();
  if (!device) {
    state.SkipWithError("no GL context");
    return;
  }
  auto target = cubby::RenderTexture::Create(1080, 1920, 24, cubby::RenderTextureFormat::ARGB32);
  auto scene = cubby::bench::LevelScene::Build(target);
  float t = 0;
  for (auto _ : state) {
    // The scene clock moves by a fixed 0.016 per iteration, so the times drawn do not depend on
    // how fast the machine is.
    scene.RenderFrame(*device, t += 0.016f);
    // Read one pixel so the frame's GPU work is finished inside the timed region.
    device->SetRenderTarget(target);
    benchmark::DoNotOptimize(device->ReadPixels(0, 0, 1, 1));
    device->SetRenderTarget(nullptr);
  }
  state.counters["draws"] = device->stats().drawCalls;
}
BENCHMARK(BM_LevelFrame1080x1920)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    // 7 is the length of "--shot=", and the same offset gives the file name below.
    if (std::strncmp(argv[i], "--shot=", 7) != 0) continue;
    auto* device = Ctx().device.get();
    if (!device) return 1;
    auto target = cubby::RenderTexture::Create(1080, 1920, 24, cubby::RenderTextureFormat::ARGB32);
    auto scene = cubby::bench::LevelScene::Build(target);
    scene.RenderFrame(*device, 0);
    // ReadPixels takes the bound target, so the scene's target is bound again before reading.
    device->SetRenderTarget(target);
    bool ok = cubby::WritePng(argv[i] + 7, device->ReadPixels().ToRGB());
    device->SetRenderTarget(nullptr);
    if (!ok) return 1;
    // Takes the option out of argv before the benchmark library parses it: with three arguments
    // and the shot at index 1, index 2 moves down and argc becomes 2. Only the first such option
    // is handled.
    for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
    --argc;
    break;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
