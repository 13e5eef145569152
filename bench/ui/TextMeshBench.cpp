// Cost of a scene text's glyph mesh (rebuilt when the countdown's number changes, reused when it
// does not) and of rasterising a label into a picture on the CPU.
#include <benchmark/benchmark.h>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Font.h"
#include "engine/ui/TextImage.h"
#include "engine/ui/TextMesh.h"

namespace cubby {
namespace {

void BM_TextMeshNumberChanges(benchmark::State& state) {
  World world;
  auto* text = world.CreateGameObject("countdown")->AddComponent<TextMesh>();
  text->outlineWidth = 0.05f;
  const char* numbers[] = {"3", "2", "1", "10"};
  int i = 0;
  for (auto _ : state) {
    text->SetText(numbers[i++ & 3]);
    benchmark::DoNotOptimize(text->BuildMesh().vertexCount());
  }
}
BENCHMARK(BM_TextMeshNumberChanges);

void BM_TextMeshUnchanged(benchmark::State& state) {
  World world;
  auto* text = world.CreateGameObject("countdown")->AddComponent<TextMesh>();
  text->SetText("3");
  text->BuildMesh();
  for (auto _ : state) benchmark::DoNotOptimize(text->BuildMesh().vertexCount());
}
BENCHMARK(BM_TextMeshUnchanged);

void BM_RenderTextImage(benchmark::State& state) {
  std::shared_ptr<Font> font = Font::Default();
  TextImageSettings s;
  s.fontSize = static_cast<float>(state.range(0));
  s.outlineWidth = s.fontSize / 12;
  for (auto _ : state) benchmark::DoNotOptimize(RenderTextImage(font.get(), "救命!", s).width);
}
BENCHMARK(BM_RenderTextImage)->Arg(48)->Arg(72)->Arg(128)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cubby
