// The score, the note envelope and the oscillators, all by recurrence.
#include "engine/audio/SoundSynth.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Math.h"

namespace cubby {

namespace {

// Renders notes sample by sample into one mono buffer. Each note method turns its start and
// duration into a first sample and a count, runs its own NoteEnvelope in step with an oscillator
// or noise source, and passes their product to Add. Add sums, so notes can overlap and be written
// in any order before Finish, which scales the buffer and moves it into the clip.
constexpr double kTwoPiD = 6.283185307179586476925286766559;
constexpr float kRateF = static_cast<float>(SoundScore::kRate);

// A sine and cosine advanced by a fixed angle each sample: a rotation of the unit vector
// (cos, sin). Kept in double and pulled back onto the unit circle now and then, so a long note
// neither drifts in pitch nor in level.
class Phasor {
 public:
  explicit Phasor(double radiansPerSample)
      : stepCos_(std::cos(radiansPerSample)), stepSin_(std::sin(radiansPerSample)) {}
  double sin() const { return s_; }
  double cos() const { return c_; }
  void Step() {
    double s = s_ * stepCos_ + c_ * stepSin_;
    double c = c_ * stepCos_ - s_ * stepSin_;
    s_ = s;
    c_ = c;
    if (++steps_ % 1024 == 0) {
      double r = 1.0 / std::sqrt(s_ * s_ + c_ * c_);
      s_ *= r;
      c_ *= r;
    }
  }

 private:
  double stepCos_, stepSin_;
  double s_ = 0.0, c_ = 1.0;
  long steps_ = 0;
};

// The additive tone's wave from the sine and cosine of its phase: sin p + 0.3 sin 2p + 0.1 sin 3p,
// with the harmonics from the double- and triple-angle identities.
float Harmonics(double s, double c) {
  return static_cast<float>(s + 0.3 * (2.0 * s * c) + 0.1 * (s * (3.0 - 4.0 * s * s)));
}

long SampleCount(float seconds) { return static_cast<long>(seconds * kRateF); }

}  // namespace

float FastSin(double x) {
  // Reduce to [-pi, pi], fold to [-pi/2, pi/2], then the Taylor series to x^11.
  x -= kTwoPiD * std::nearbyint(x / kTwoPiD);
  constexpr double kHalfPi = kTwoPiD / 4.0;
  // The sine is symmetric about pi/2, so 3.0 folds to about 0.14 with the same sine; the short
  // series is accurate only near zero.
  if (x > kHalfPi) x = 2.0 * kHalfPi - x;
  if (x < -kHalfPi) x = -2.0 * kHalfPi - x;
  double x2 = x * x;
  double p = 1.0 - x2 / 110.0;
  p = 1.0 - x2 / 72.0 * p;
  p = 1.0 - x2 / 42.0 * p;
  p = 1.0 - x2 / 20.0 * p;
  p = 1.0 - x2 / 6.0 * p;
  return static_cast<float>(x * p);
}

// decay is a time constant and must be above 0: after that many seconds the level is down to 1/e,
// about 0.37.
NoteEnvelope::NoteEnvelope(float duration, float attack, float decay)
    : duration_(duration),
      attack_(attack),
      decay_(decay),
      factor_(std::exp(-1.0 / (static_cast<double>(decay) * SoundScore::kRate))) {}

float NoteEnvelope::Next() {
  const float t = static_cast<float>(k_++) / kRateF;
  if (t < 0 || t >= duration_) return 0.0f;
  float a = 1.0f;
  if (t < attack_) {
    a = t / attack_;
  } else if (!decaying_) {
    // The first sample past the attack can lie a little after its end, so the level starts from
    // the true exponential there; later samples need one multiply.
    level_ = std::exp(-(static_cast<double>(t) - attack_) / decay_);
    decaying_ = true;
  } else {
    level_ *= factor_;
  }
  // Multiplies the other two stages, so 5 ms before the end it halves the level, and a note
  // shorter than 10 ms never reaches full level.
  float release = std::min(1.0f, (duration_ - t) / 0.01f);
  return a * static_cast<float>(level_) * release;
}

SoundScore::SoundScore(float seconds, bool loops)
    : samples_(static_cast<size_t>(std::max(seconds, 0.0f) * kRateF + 0.5f), 0.0f), loops_(loops) {}

float SoundScore::Midi(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

void SoundScore::Add(long i, float v) {
  const long n = static_cast<long>(samples_.size());
  // The remainder also covers a note longer than the whole loop: with 48000 samples, 100100 lands
  // on 4100. An index below 0 is not wrapped but dropped.
  if (loops_ && n > 0 && i >= n) i %= n;
  if (i >= 0 && i < n) samples_[static_cast<size_t>(i)] += v;
}

void SoundScore::Tone(float start, float duration, float frequency, float amplitude, float decay,
                      float attack) {
  const long first = SampleCount(start), count = SampleCount(duration);
  NoteEnvelope env(duration, attack, decay);
  Phasor osc(kTwoPiD * frequency / kRate);
  for (long k = 0; k < count; ++k) {
    Add(first + k, amplitude * env.Next() * Harmonics(osc.sin(), osc.cos()));
    osc.Step();
  }
}

void SoundScore::Bell(float start, float duration, float frequency, float amplitude, float ratio,
                      float index, float decay) {
  const long first = SampleCount(start), count = SampleCount(duration);
  NoteEnvelope env(duration, 0.002f, decay);
  Phasor modulator(kTwoPiD * frequency * ratio / kRate);
  const double carrierStep = kTwoPiD * frequency / kRate;
  for (long k = 0; k < count; ++k) {
    // Next moves the envelope on, so it is read once a sample and used for both loudness and
    // modulation depth.
    float e = env.Next();
    double mod = index * e * modulator.sin();
    Add(first + k, amplitude * e * FastSin(carrierStep * k + mod));
    modulator.Step();
  }
}

// Both frequencies must be above 0, as the glide works by their ratio: from 400 to 100 Hz it
// passes 200 Hz halfway.
void SoundScore::Glide(float start, float duration, float f0, float f1, float amplitude,
                       float decay) {
  const long first = SampleCount(start), count = SampleCount(duration);
  NoteEnvelope env(duration, 0.003f, decay);
  // f0 x (f1/f0)^(t/duration) as a product: the same factor every sample.
  const double factor = std::pow(static_cast<double>(f1) / f0, 1.0 / (duration * kRate));
  double f = f0, phase = 0.0;
  for (long k = 0; k < count; ++k) {
    // The phase is summed because the frequency changes; multiplying the current f by k would make
    // the wave jump.
    phase += kTwoPiD * f / kRate;
    Add(first + k, amplitude * env.Next() * FastSin(phase));
    f *= factor;
  }
}

void SoundScore::Noise(float start, float duration, float amplitude, float decay, float smooth) {
  Random rng(7);
  const long first = SampleCount(start), count = SampleCount(duration);
  NoteEnvelope env(duration, 0.001f, decay);
  float y = 0.0f;
  for (long k = 0; k < count; ++k) {
    // y goes the fraction smooth of the way to each new random value; at 1 the noise passes
    // unfiltered.
    y += smooth * (rng.Range(-1.0f, 1.0f) - y);
    Add(first + k, amplitude * env.Next() * y);
  }
}

void SoundScore::WobblyTone(float start, float duration, float frequency, float amplitude,
                            float decay, float attack, float vibratoRate, float vibratoDepth,
                            float sag) {
  const long first = SampleCount(start), count = SampleCount(duration);
  NoteEnvelope env(duration, attack, decay);
  Phasor vibrato(kTwoPiD * vibratoRate / kRate);
  double phase = 0.0;
  for (long k = 0; k < count; ++k) {
    const double t = static_cast<double>(k) / kRate;
    const double f = frequency * (1.0 + vibratoDepth * vibrato.sin()) * (1.0 - sag * t);
    phase += kTwoPiD * f / kRate;
    // The phase step varies, so a Phasor's fixed rotation cannot serve here; the cosine is the
    // sine a quarter turn ahead.
    const double s = FastSin(phase), c = FastSin(phase + kTwoPiD / 4.0);
    Add(first + k, amplitude * env.Next() * Harmonics(s, c));
    vibrato.Step();
  }
}

std::shared_ptr<AudioClip> SoundScore::Finish(std::string name, float peak) {
  float m = 0.0f;
  for (float v : samples_) m = std::fmax(m, std::fabs(v));
  // A silent score has m = 0 and would divide by zero. Otherwise a largest sample of 2 with peak
  // 0.8 scales everything by 0.4, and a quiet score is raised the same way.
  if (m > 0.0f)
    for (float& v : samples_) v *= peak / m;
  return AudioClip::Create(std::move(name), 1, std::move(samples_));
}

}  // namespace cubby
