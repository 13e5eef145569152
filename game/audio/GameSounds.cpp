// The score of each of the game's sounds.
#include "game/audio/GameSounds.h"

#include <array>
#include <iterator>
#include <string>

#include "engine/audio/SoundLibrary.h"
#include "engine/audio/SoundSynth.h"
#include "engine/log/Log.h"

namespace cubby::game::GameSounds {

namespace {

float Midi(float note) { return SoundScore::Midi(note); }

std::shared_ptr<AudioClip> Win(float seconds) {
  // C major: C5 E5 G5 C6 as quick steps, then the full chord rings out with a bell on top.
  SoundScore sc(seconds);
  const float steps[] = {72, 76, 79, 84};
  for (int i = 0; i < 4; ++i) sc.Tone(0.11f * i, 0.3f, Midi(steps[i]), 0.5f, 0.15f);
  for (float n : {60.0f, 64.0f, 67.0f, 72.0f}) sc.Tone(0.45f, 1.15f, Midi(n), 0.3f, 0.45f);
  sc.Bell(0.45f, 1.1f, Midi(88), 0.25f, 2.0f, 1.5f, 0.35f);
  return sc.Finish("Win", kEffectPeak);
}

std::shared_ptr<AudioClip> Lose(float seconds) {
  // G4 F#4 F4, then a held E4 that wobbles and sags: a gentle "oh no", not a harsh buzz.
  SoundScore sc(seconds);
  const float steps[] = {67, 66, 65};
  for (int i = 0; i < 3; ++i) sc.Tone(0.28f * i, 0.3f, Midi(steps[i]), 0.5f, 0.25f, 0.01f);
  sc.WobblyTone(0.84f, 0.85f, Midi(64), 0.5f, 0.5f, 0.01f, 5.5f, 0.012f, 0.05f);
  return sc.Finish("Lose", kEffectPeak);
}

std::shared_ptr<AudioClip> Coin(float seconds) {
  // B5 then E6: a short strike and a brighter ringing second note.
  SoundScore sc(seconds);
  sc.Bell(0.0f, 0.09f, Midi(83), 0.6f, 2.0f, 1.2f, 0.08f);
  sc.Bell(0.07f, 0.43f, Midi(88), 0.6f, 2.0f, 1.2f, 0.14f);
  return sc.Finish("Coin", kEffectPeak);
}

std::shared_ptr<AudioClip> Catch(float seconds) {
  // A low soft thud (falling sine and a puff of dark noise) with a springy boing on top.
  SoundScore sc(seconds);
  sc.Glide(0.0f, 0.25f, 160.0f, 60.0f, 0.8f, 0.08f);
  sc.Noise(0.0f, 0.06f, 0.3f, 0.02f, 0.05f);
  sc.Glide(0.02f, 0.43f, 420.0f, 260.0f, 0.25f, 0.15f);
  return sc.Finish("Catch", kEffectPeak);
}

std::shared_ptr<AudioClip> Rescue(float seconds) {
  // G5 C6 E6 G6 bells rising and overlapping: bright and friendly.
  SoundScore sc(seconds);
  const float steps[] = {79, 84, 88, 91};
  for (int i = 0; i < 4; ++i)
    sc.Bell(0.08f * i, 1.0f - 0.08f * i, Midi(steps[i]), 0.4f, 3.0f, 1.8f, 0.22f);
  return sc.Finish("Rescue", kEffectPeak);
}

std::shared_ptr<AudioClip> Warning(float seconds) {
  // Two clear A5 beeps.
  SoundScore sc(seconds);
  for (float start : {0.0f, 0.25f}) sc.Tone(start, 0.18f, Midi(81), 0.6f, 0.5f, 0.004f);
  return sc.Finish("Warning", kEffectPeak);
}

std::shared_ptr<AudioClip> Tick(float seconds) {
  // A woodblock-like tick: a fast-decaying high tone with a bright click of noise.
  SoundScore sc(seconds);
  sc.Tone(0.0f, 0.09f, 1250.0f, 0.7f, 0.018f, 0.0015f);
  sc.Noise(0.0f, 0.02f, 0.3f, 0.004f, 0.6f);
  return sc.Finish("Tick", kEffectPeak);
}

std::shared_ptr<AudioClip> Music(float seconds) {
  // C - Am - F - G, one bar each: a soft bass on every beat, a chord pad on beats 1 and 3, and a
  // pentatonic bell melody in eighth notes. Notes that ring past the end wrap round to the start.
  SoundScore sc(seconds, true);
  const float beat = 60.0f / kMusicTempo;
  const float roots[kMusicBars] = {48, 45, 41, 43};
  const float chords[kMusicBars][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
  // Melody per bar as eighth-note offsets (0 = rest) in C major pentatonic.
  const float melody[kMusicBars][8] = {{76, 0, 79, 76, 74, 0, 72, 0},
                                       {72, 0, 76, 74, 72, 0, 69, 0},
                                       {69, 72, 74, 0, 72, 69, 67, 0},
                                       {67, 0, 71, 74, 79, 0, 74, 0}};
  for (int bar = 0; bar < kMusicBars; ++bar) {
    float t0 = bar * 4 * beat;
    for (int b = 0; b < 4; ++b)
      sc.Tone(t0 + b * beat, beat * 0.95f, Midi(roots[bar] + (b % 2 ? 7.0f : 0.0f)), 0.35f, 0.2f,
              0.01f);
    for (int half = 0; half < 2; ++half)
      for (float n : chords[bar])
        sc.Tone(t0 + half * 2 * beat, 2 * beat, Midi(n), 0.09f, 0.8f, 0.08f);
    for (int e = 0; e < 8; ++e)
      if (melody[bar][e] > 0)
        sc.Bell(t0 + e * beat * 0.5f, beat * 1.2f, Midi(melody[bar][e]), 0.22f, 2.0f, 0.9f, 0.25f);
  }
  return sc.Finish("Music", kMusicPeak);
}

// Each sound's length is in the table, so the library knows it without making the sound.
struct Recipe {
  std::string_view name;
  float seconds;
  std::shared_ptr<AudioClip> (*make)(float seconds);
};

constexpr Recipe kRecipes[] = {{"Win", 1.6f, Win},       {"Lose", 1.7f, Lose},
                               {"Coin", 0.5f, Coin},     {"Catch", 0.45f, Catch},
                               {"Rescue", 1.0f, Rescue}, {"Warning", 0.45f, Warning},
                               {"Tick", 0.09f, Tick},    {"Music", kMusicSeconds, Music}};

}  // namespace

std::span<const std::string_view> Names() {
  static const auto names = [] {
    std::array<std::string_view, std::size(kRecipes)> n{};
    for (size_t i = 0; i < n.size(); ++i) n[i] = kRecipes[i].name;
    return n;
  }();
  return names;
}

void Register() {
  static const bool registered = [] {
    for (const Recipe& r : kRecipes)
      SoundLibrary::Register(
          std::string(r.name), [r] { return r.make(r.seconds); }, r.seconds);
    return true;
  }();
  (void)registered;
}

std::shared_ptr<AudioClip> Make(std::string_view name) {
  for (const Recipe& r : kRecipes)
    if (r.name == name) return r.make(r.seconds);
  Log::Warning("audio: no game sound named '" + std::string(name) + "'");
  return nullptr;
}

}  // namespace cubby::game::GameSounds
