// Cost of a scene text's glyph mesh (rebuilt when the countdown's number changes, reused when it
// does not), of rasterising a label into a picture on the CPU, and of one glyph's distance field
// (arg 0: the one glyphs are drawn from; 1: stb_truetype's own, every pixel against every edge).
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

void BM_GlyphDistanceField(benchmark::State& state) {
  std::shared_ptr<Font> font = Font::Default();
  const bool everyEdge = state.range(0) != 0;
  const uint32_t glyphs[] = {0x6551, 0x547D, 'A', '@'};  // 救命A@
  for (auto _ : state)
    for (uint32_t cp : glyphs)
      benchmark::DoNotOptimize(font->GlyphDistanceField(cp, everyEdge).values.size());
}
BENCHMARK(BM_GlyphDistanceField)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cubby
