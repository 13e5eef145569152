// Cost of laying out a busy screen (about fifty elements, a third of them texts) and of the UI
// pass that turns it into triangles, plus the full pass with drawing when a GL context opens.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/OffscreenGl.h"
#include "engine/render/RenderCamera.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"

namespace cubby {
namespace {

// Builds a top bar with its text and 12 rows (panel, radial icon, badge, a text on every other row,
// a button on every fourth): 45 UI objects, 7 of them texts.
void BuildScreen(World& world) {
  RenderCamera::SetScreenSize(1080, 1920);
  GameObject* canvasObject = world.CreateGameObject("Canvas");
  canvasObject->AddComponent<Canvas>();
  Transform* root = canvasObject->transform();
  auto text = [&](Transform* parent, std::string s, float size) {
    RectTransform* rt = RectTransform::Create(world, "Text", parent);
    rt->Stretch();
    auto* t = rt->gameObject()->AddComponent<Text>();
    t->SetText(std::move(s));
    t->fontSize = size;
    t->outlineWidth = 6;
  };
  RectTransform* bar = RectTransform::Create(world, "TopBar", root);
  bar->SetAnchors({0, 1}, {1, 1});
  bar->sizeDelta = {0, 160};
  bar->gameObject()->AddComponent<UiImage>();
  text(bar->transform(), "关卡 12  0:45", 72);
  for (int i = 0; i < 12; ++i) {
    RectTransform* row = RectTransform::Create(world, "Row", root);
    row->anchoredPosition = {0, 700.0f - i * 130.0f};
    row->sizeDelta = {900, 110};
    auto* img = row->gameObject()->AddComponent<UiImage>();
    img->shape = ImageShape::RoundedRect;
    img->outlineWidth = 4;
    RectTransform* icon = RectTransform::Create(world, "Icon", row->transform());
    icon->SetAnchors({0, 0.5f}, {0, 0.5f});
    icon->anchoredPosition = {60, 0};
    icon->sizeDelta = {80, 80};
    auto* ring = icon->gameObject()->AddComponent<UiImage>();
    ring->shape = ImageShape::Circle;
    ring->fillMethod = FillMethod::Radial360;
    ring->SetFillAmount(0.1f * i);
    RectTransform* badge = RectTransform::Create(world, "Badge", row->transform());
    badge->SetAnchors({1, 0.5f}, {1, 0.5f});
    badge->anchoredPosition = {-60, 0};
    badge->sizeDelta = {70, 70};
    badge->gameObject()->AddComponent<UiImage>()->shape = ImageShape::Circle;
    if (i % 2 == 0)
      text(row->transform(), "解救 " + std::to_string(i) + "  发现 " + std::to_string(i * 5), 52);
    if (i % 4 == 0) row->gameObject()->AddComponent<Button>();
  }
}

void BM_LayoutWalk(benchmark::State& state) {
  World world;
  BuildScreen(world);
  UiSystem& ui = world.Service<UiSystem>();
  int nodes = 0;
  for (auto _ : state) {
    nodes = 0;
    ui.Walk(false, [&](const UiSystem::Node&) { ++nodes; });
    benchmark::DoNotOptimize(nodes);
  }
  state.counters["elements"] = nodes;
}
BENCHMARK(BM_LayoutWalk);

void BM_UiPassGeometry(benchmark::State& state) {
  World world;
  BuildScreen(world);
  UiSystem& ui = world.Service<UiSystem>();
  UiGeometry g;
  for (auto _ : state) {
    ui.BuildGeometry(g);
    benchmark::DoNotOptimize(g.positions.data());
  }
  state.counters["vertices"] = double(g.vertexCount());
}
BENCHMARK(BM_UiPassGeometry);

// The whole UI pass (geometry, upload, draw) into an offscreen target; skipped without GL.
void BM_UiPassDraw(benchmark::State& state) {
  auto gl = bench::OffscreenGl::Open(state, 270, 480);
  if (!gl) return;
  World world;
  BuildScreen(world);
  UiSystem& ui = world.Service<UiSystem>();
  for (auto _ : state) {
    ui.Render();
    gl.device->ReadPixels(0, 0, 1, 1);  // waits for the GPU so the time includes the draw
  }
}
BENCHMARK(BM_UiPassDraw)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cubby

BENCHMARK_MAIN();
