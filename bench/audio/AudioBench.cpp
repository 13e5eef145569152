// Mixing cost: 32 playing sources into one 10 ms buffer (480 frames), the audio thread's budget
// being the buffer's own length; and the cost of synthesising each of the game's sounds.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/scene/World.h"
#include "game/audio/GameSounds.h"

namespace cubby {
namespace {

// pitched: half the sources play off their recorded speed (the interpolating path).
void MixSources(benchmark::State& state, bool pitched) {
  game::GameSounds::Register();
  World world;
  AudioSystem& audio = AudioSystem::Of(world);
  audio.PrepareSounds();
  const int sources = static_cast<int>(state.range(0));
  for (int i = 0; i < sources; ++i) {
    auto* s = world.CreateGameObject("s")->AddComponent<AudioSource>();
    s->SetClip(audio.Sound(i % 2 ? "Music" : "Win"));
    s->SetLoop(true);
    s->SetVolume(0.05f);
    if (pitched && i % 2) s->SetPitch(1.25f);
    s->Play();
  }
  std::vector<float> buffer(480 * 2);
  for (auto _ : state) {
    audio.Render(buffer.data(), 480);
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetItemsProcessed(state.iterations() * 480 * sources);
}

void BM_Mix32Sources10ms(benchmark::State& state) { MixSources(state, false); }
void BM_Mix32Sources10msPitched(benchmark::State& state) { MixSources(state, true); }
BENCHMARK(BM_Mix32Sources10ms)->Arg(32);
BENCHMARK(BM_Mix32Sources10msPitched)->Arg(32);

// Making one sound from its recipe, by its index in the list of names.
void BM_SynthSound(benchmark::State& state) {
  const std::string_view name = game::GameSounds::Names()[static_cast<size_t>(state.range(0))];
  state.SetLabel(std::string(name));
  for (auto _ : state) benchmark::DoNotOptimize(game::GameSounds::Make(name));
}
BENCHMARK(BM_SynthSound)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cubby

BENCHMARK_MAIN();
