// Building blocks for sounds made in code instead of loaded from files: a score that notes are
// written into, soft-enveloped tones, FM bells, pitch glides and filtered noise bursts.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace cubby {

// A mono 48 kHz sound being written: notes add into its samples. A looping score wraps notes that
// run past its end round to its start, so the loop has no seam. Finish scales the result to a
// peak and makes the clip.
//
// Every voice is an oscillator run by recurrence (a rotating phasor, or a phase accumulator with a
// polynomial sine) and an envelope run by recurrence, so a note costs a few multiplies a sample.
// Every envelope starts at silence and ends at exactly zero, so no note clicks.
class SoundScore {
 public:
  static constexpr int kRate = AudioClip::kFrequency;

  explicit SoundScore(float seconds, bool loops = false);

  // The frequency in Hz of a MIDI note number (69 = A4 = 440 Hz; fractions bend).
  static float Midi(float note);

  // A warm additive tone: the fundamental with soft second and third harmonics, attack then
  // exponential decay.
  void Tone(float start, float duration, float frequency, float amplitude, float decay = 0.35f,
            float attack = 0.006f);
  // A two-operator FM bell: the modulation index falls with the envelope, so the strike is bright
  // and the tail pure.
  void Bell(float start, float duration, float frequency, float amplitude, float ratio = 3.5f,
            float index = 2.5f, float decay = 0.3f);
  // A sine gliding exponentially from f0 to f1, for thuds and boings.
  void Glide(float start, float duration, float f0, float f1, float amplitude, float decay);
  // A one-pole filtered noise burst (smooth in (0, 1]: lower is darker), the same on every run.
  void Noise(float start, float duration, float amplitude, float decay, float smooth);
  // A tone like Tone whose pitch wobbles by vibratoDepth (a fraction of the frequency) at
  // vibratoRate Hz and sags linearly by sag (a fraction per second).
  void WobblyTone(float start, float duration, float frequency, float amplitude, float decay,
                  float attack, float vibratoRate, float vibratoDepth, float sag);

  // Adds v to sample i (wrapped on a looping score; ignored outside a plain one).
  void Add(long i, float v);
  const std::vector<float>& samples() const { return samples_; }

  // Scales the samples so the largest is peak and makes the clip; the score is left empty.
  std::shared_ptr<AudioClip> Finish(std::string name, float peak);

 private:
  std::vector<float> samples_;
  bool loops_ = false;
};

// The envelope every voice uses, as a recurrence: a linear attack, an exponential decay from the
// end of the attack, and a 10 ms linear release into zero at the end of the note.
class NoteEnvelope {
 public:
  NoteEnvelope(float duration, float attack, float decay);
  // The level of the current sample, then steps to the next.
  float Next();

 private:
  float duration_, attack_, decay_;
  long k_ = 0;
  double level_ = 1.0;  // the decay's level, once past the attack
  double factor_;       // the decay over one sample
  bool decaying_ = false;
};

// sin(x) for any x, from a range reduction and an odd polynomial (error under 1e-6).
float FastSin(double x);

}  // namespace cubby
