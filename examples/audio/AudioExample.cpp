// The audio module, silent: two sounds are registered by name as recipes, sources play them through
// the mixer, and
// the mix is pulled frame by frame the way the output device would pull it. Each frame's loudest
// sample becomes one bar, so the screenshot is the run's level meter: the coin's ding, a pause,
// then the win fanfare at half volume on the effects group.
#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundLibrary.h"
#include "engine/audio/SoundSynth.h"
#include "engine/scene/GameObject.h"
#include "examples/common/Example.h"

using namespace cubby;

int main(int argc, char** argv) {
  examples::Example ex(argc, argv);
  World& world = ex.world();
  AudioSystem& audio = AudioSystem::Of(world);
  audio.Open(/*headless=*/true);  // no device: we mix by hand below
  ex.AddCamera({0, 3, -19}, {0, 3, 0}, Color::Hex(0x111827));

  // A sound is a recipe registered by name and made the first time someone asks for it.
  SoundLibrary::Register("Coin", [] {
    SoundScore score(0.5f);
    score.Bell(0.0f, 0.09f, SoundScore::Midi(83), 0.6f, 2.0f, 1.2f, 0.08f);
    score.Bell(0.07f, 0.43f, SoundScore::Midi(88), 0.6f, 2.0f, 1.2f, 0.14f);
    return score.Finish("Coin", 0.8f);
  });
  SoundLibrary::Register("Win", [] {
    SoundScore score(1.2f);
    const float notes[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i)
      score.Tone(0.12f * i, 1.2f - 0.12f * i, SoundScore::Midi(notes[i]), 0.5f, 0.4f);
    return score.Finish("Win", 0.8f);
  });

  auto* coin = world.CreateGameObject("Coin")->AddComponent<AudioSource>();
  coin->SetClip(audio.Sound("Coin"));
  auto* win = world.CreateGameObject("Win")->AddComponent<AudioSource>();
  win->SetClip(audio.Sound("Win"));
  win->SetVolume(0.5f);

  constexpr int kFrames = 60;
  constexpr float kDt = examples::Example::kFrameTime;
  const int samplesPerFrame = static_cast<int>(AudioClip::kFrequency * kDt);
  for (int frame = 0; frame < kFrames; ++frame) {
    if (frame == 0) coin->Play();
    if (frame == 20) win->Play();
    ex.RunFrames(1);
    float peak = 0.0f;
    for (float s : audio.Render(samplesPerFrame)) peak = std::max(peak, std::fabs(s));
    const float height = 0.1f + 9.0f * peak;
    ex.AddBox("Bar", {-5.9f + frame * 0.2f, height * 0.5f, 0}, {0.18f, height, 0.18f},
              Color::Lerp(Color::Hex(0x34D399), Color::Hex(0xF87171), peak));
  }
  ex.RunFrames(1);
  return ex.Finish();
}
