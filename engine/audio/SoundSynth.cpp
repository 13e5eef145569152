// Note, bell and envelope helpers and the score of each synthesised sound.
#include "engine/audio/SoundSynth.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/math/Math.h"

namespace cubby {

namespace {

constexpr float kRate = static_cast<float>(AudioClip::kFrequency);
constexpr float kTwoPi = 2.0f * kPi;

float Midi(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

// A sound being written: a sample buffer that notes are added into. A looping buffer wraps notes
// that run past its end round to its start, so the loop has no seam.
struct Score {
  std::vector<float> s;
  bool wrap = false;
  explicit Score(float seconds, bool wraps = false)
      : s(static_cast<size_t>(seconds * kRate + 0.5f), 0.0f), wrap(wraps) {}
  void Add(long i, float v) {
    long n = static_cast<long>(s.size());
    if (wrap) i %= n;
    if (i >= 0 && i < n) s[static_cast<size_t>(i)] += v;
  }
};

// Attack then exponential decay, with a short linear release at the very end so it lands on 0.
float Envelope(float t, float dur, float attack, float decay) {
  if (t < 0 || t >= dur) return 0.0f;
  float a = t < attack ? t / attack : 1.0f;
  float d = std::exp(-(t - std::min(t, attack)) / decay);
  float release = std::min(1.0f, (dur - t) / 0.01f);
  return a * d * release;
}

// A warm additive tone: the fundamental with soft second and third harmonics.
void Tone(Score& sc, float start, float dur, float freq, float amp, float decay = 0.35f,
          float attack = 0.006f) {
  long first = static_cast<long>(start * kRate);
  long count = static_cast<long>(dur * kRate);
  for (long k = 0; k < count; ++k) {
    float t = k / kRate;
    float ph = kTwoPi * freq * t;
    float v = std::sin(ph) + 0.3f * std::sin(2 * ph) + 0.1f * std::sin(3 * ph);
    sc.Add(first + k, amp * Envelope(t, dur, attack, decay) * v);
  }
}

// A two-operator FM bell: the modulation index falls with the envelope, so the strike is bright
// and the tail pure.
void Bell(Score& sc, float start, float dur, float freq, float amp, float ratio = 3.5f,
          float index = 2.5f, float decay = 0.3f) {
  long first = static_cast<long>(start * kRate);
  long count = static_cast<long>(dur * kRate);
  for (long k = 0; k < count; ++k) {
    float t = k / kRate;
    float env = Envelope(t, dur, 0.002f, decay);
    float mod = index * env * std::sin(kTwoPi * freq * ratio * t);
    sc.Add(first + k, amp * env * std::sin(kTwoPi * freq * t + mod));
  }
}

// A sine gliding from f0 to f1 (exponentially), for thuds and boings.
void Glide(Score& sc, float start, float dur, float f0, float f1, float amp, float decay) {
  long first = static_cast<long>(start * kRate);
  long count = static_cast<long>(dur * kRate);
  double phase = 0.0;
  for (long k = 0; k < count; ++k) {
    float t = k / kRate;
    float f = f0 * std::pow(f1 / f0, t / dur);
    phase += kTwoPi * f / kRate;
    sc.Add(first + k, amp * Envelope(t, dur, 0.003f, decay) * static_cast<float>(std::sin(phase)));
  }
}

// Filtered noise burst (a click or a puff), seeded so every run makes the same sound.
void Noise(Score& sc, float start, float dur, float amp, float decay, float smooth) {
  Random rng(7);
  long first = static_cast<long>(start * kRate);
  long count = static_cast<long>(dur * kRate);
  float y = 0.0f;
  for (long k = 0; k < count; ++k) {
    float t = k / kRate;
    y += smooth * (rng.Range(-1.0f, 1.0f) - y);
    sc.Add(first + k, amp * Envelope(t, dur, 0.001f, decay) * y);
  }
}

std::shared_ptr<AudioClip> Finish(const char* name, Score& sc, float peak) {
  float m = 0.0f;
  for (float v : sc.s) m = std::fmax(m, std::fabs(v));
  if (m > 0.0f)
    for (float& v : sc.s) v *= peak / m;
  return AudioClip::Create(name, 1, std::move(sc.s));
}

}  // namespace

std::span<const std::string_view> SoundSynth::Names() {
  static constexpr std::string_view kNames[] = {"Win",    "Lose",    "Coin", "Catch",
                                                "Rescue", "Warning", "Tick", "Music"};
  return kNames;
}

std::shared_ptr<AudioClip> SoundSynth::Make(std::string_view name) {
  if (name == "Win") return Win();
  if (name == "Lose") return Lose();
  if (name == "Coin") return Coin();
  if (name == "Catch") return Catch();
  if (name == "Rescue") return Rescue();
  if (name == "Warning") return Warning();
  if (name == "Tick") return Tick();
  if (name == "Music") return Music();
  Log::Warning("audio: no synthesised sound named '" + std::string(name) + "'");
  return nullptr;
}

std::shared_ptr<AudioClip> SoundSynth::Win() {
  // C major: C5 E5 G5 C6 as quick steps, then the full chord rings out with a bell on top.
  Score sc(1.6f);
  const float steps[] = {72, 76, 79, 84};
  for (int i = 0; i < 4; ++i) Tone(sc, 0.11f * i, 0.3f, Midi(steps[i]), 0.5f, 0.15f);
  for (float n : {60.0f, 64.0f, 67.0f, 72.0f}) Tone(sc, 0.45f, 1.15f, Midi(n), 0.3f, 0.45f);
  Bell(sc, 0.45f, 1.1f, Midi(88), 0.25f, 2.0f, 1.5f, 0.35f);
  return Finish("Win", sc, kEffectPeak);
}

std::shared_ptr<AudioClip> SoundSynth::Lose() {
  // G4 F#4 F4, then a held E4 that wobbles and sags: a gentle "oh no", not a harsh buzz.
  Score sc(1.7f);
  const float steps[] = {67, 66, 65};
  for (int i = 0; i < 3; ++i) Tone(sc, 0.28f * i, 0.3f, Midi(steps[i]), 0.5f, 0.25f, 0.01f);
  long first = static_cast<long>(0.84f * kRate);
  float dur = 0.85f;
  double phase = 0.0;
  for (long k = 0; k < static_cast<long>(dur * kRate); ++k) {
    float t = k / kRate;
    float f = Midi(64) * (1.0f + 0.012f * std::sin(kTwoPi * 5.5f * t)) * (1.0f - 0.05f * t);
    phase += kTwoPi * f / kRate;
    float p = static_cast<float>(phase);
    float v = std::sin(p) + 0.3f * std::sin(2 * p) + 0.1f * std::sin(3 * p);
    sc.Add(first + k, 0.5f * Envelope(t, dur, 0.01f, 0.5f) * v);
  }
  return Finish("Lose", sc, kEffectPeak);
}

std::shared_ptr<AudioClip> SoundSynth::Coin() {
  // B5 then E6: a short strike and a brighter ringing second note.
  Score sc(0.5f);
  Bell(sc, 0.0f, 0.09f, Midi(83), 0.6f, 2.0f, 1.2f, 0.08f);
  Bell(sc, 0.07f, 0.43f, Midi(88), 0.6f, 2.0f, 1.2f, 0.14f);
  return Finish("Coin", sc, kEffectPeak);
}

std::shared_ptr<AudioClip> SoundSynth::Catch() {
  // A low soft thud (falling sine and a puff of dark noise) with a springy boing on top.
  Score sc(0.45f);
  Glide(sc, 0.0f, 0.25f, 160.0f, 60.0f, 0.8f, 0.08f);
  Noise(sc, 0.0f, 0.06f, 0.3f, 0.02f, 0.05f);
  Glide(sc, 0.02f, 0.43f, 420.0f, 260.0f, 0.25f, 0.15f);
  return Finish("Catch", sc, kEffectPeak);
}

std::shared_ptr<AudioClip> SoundSynth::Rescue() {
  // G5 C6 E6 G6 bells rising and overlapping: bright and friendly.
  Score sc(1.0f);
  const float steps[] = {79, 84, 88, 91};
  for (int i = 0; i < 4; ++i)
    Bell(sc, 0.08f * i, 1.0f - 0.08f * i, Midi(steps[i]), 0.4f, 3.0f, 1.8f, 0.22f);
  return Finish("Rescue", sc, kEffectPeak);
}

std::shared_ptr<AudioClip> SoundSynth::Warning() {
  // Two clear A5 beeps.
  Score sc(0.45f);
  for (float start : {0.0f, 0.25f}) Tone(sc, start, 0.18f, Midi(81), 0.6f, 0.5f, 0.004f);
  return Finish("Warning", sc, kEffectPeak);
}

std::shared_ptr<AudioClip> SoundSynth::Tick() {
  // A woodblock-like tick: a fast-decaying high tone with a bright click of noise.
  Score sc(0.09f);
  Tone(sc, 0.0f, 0.09f, 1250.0f, 0.7f, 0.018f, 0.0015f);
  Noise(sc, 0.0f, 0.02f, 0.3f, 0.004f, 0.6f);
  return Finish("Tick", sc, kEffectPeak);
}

std::shared_ptr<AudioClip> SoundSynth::Music() {
  // C - Am - F - G, one bar each: a soft bass on every beat, a chord pad on beats 1 and 3, and a
  // pentatonic bell melody in eighth notes. Notes that ring past the end wrap round to the start.
  Score sc(kMusicSeconds, true);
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
      Tone(sc, t0 + b * beat, beat * 0.95f, Midi(roots[bar] + (b % 2 ? 7.0f : 0.0f)), 0.35f, 0.2f,
           0.01f);
    for (int half = 0; half < 2; ++half)
      for (float n : chords[bar])
        Tone(sc, t0 + half * 2 * beat, 2 * beat, Midi(n), 0.09f, 0.8f, 0.08f);
    for (int e = 0; e < 8; ++e)
      if (melody[bar][e] > 0)
        Bell(sc, t0 + e * beat * 0.5f, beat * 1.2f, Midi(melody[bar][e]), 0.22f, 2.0f, 0.9f, 0.25f);
  }
  return Finish("Music", sc, kMusicPeak);
}

}  // namespace cubby
