// The synthesis building blocks: the polynomial sine, the recurrence oscillators and envelope
// against their closed forms over long notes, and the score's wrapping and normalising.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/SoundSynth.h"

namespace cubby {
namespace {

// Each test sets the synthesis code against a reference worked out in double with the standard
// library, or against a property such as a peak or a length. Oscillators and envelopes that step
// from sample to sample can build up error, so the worst deviation over the whole note is kept and
// bounded, not just a few samples.
constexpr double kTwoPi = 6.283185307179586476925286766559;

TEST(SoundSynth, FastSinMatchesTheSineFarFromZero) {
  // Both signs, points close to pi and arguments of many turns are covered, so folding the
  // argument back into one period is tested as well as the curve itself.
  for (double x :
       {0.0, 0.5, -1.2, 1.5707963, 3.1415926, -3.1415926, 4.0, 100.0, -777.7, 1.0e5, 2.5e6}) {
    EXPECT_NEAR(FastSin(x), std::sin(x), 1e-6) << x;
  }
}

TEST(SoundSynth, EnvelopeRisesDecaysAndLandsOnZero) {
  const float duration = 0.5f, attack = 0.01f, decay = 0.2f;
  NoteEnvelope env(duration, attack, decay);
  const long count = static_cast<long>(duration * SoundScore::kRate);
  double worst = 0;
  float last = 1;
  for (long k = 0; k < count; ++k) {
    float t = static_cast<float>(k) / SoundScore::kRate;
    // Three factors: a linear attack, a decay that starts only when the attack ends, and a 10 ms
    // fade to the end. At t = 0.005 this gives 0.5, at t = 0.21 exp(-1) = 0.37, and at t = 0.495
    // the fade halves what the decay left.
    float expected = (t < attack ? t / attack : 1.0f) *
                     std::exp(-(t - std::fmin(t, attack)) / decay) *
                     std::fmin(1.0f, (duration - t) / 0.01f);
    last = env.Next();
    if (k == 0) {
      EXPECT_EQ(last, 0.0f) << "starts at silence";
    }
    worst = std::fmax(worst, std::fabs(last - expected));
  }
  EXPECT_LT(worst, 1e-4);
  // The last sample lies one step before the end, so it is only close to zero; the call after it
  // must give exactly zero.
  EXPECT_LT(last, 1e-3f) << "ends at silence";
  EXPECT_EQ(env.Next(), 0.0f) << "nothing after the note";
}

// A long, barely decaying note shows any drift of a recurrence in pitch or level.
TEST(SoundSynth, LongNotesStayOnPitchAndLevel) {
  // With a decay of 1000 s the level only falls to exp(-0.01) = 0.99 in 10 s, so an error late in
  // the note is not hidden by silence.
  const float seconds = 10.0f, f = 1250.0f, decay = 1000.0f;
  SoundScore tone(seconds);
  tone.Tone(0, seconds, f, 1.0f, decay, 0.01f);
  SoundScore glide(seconds);
  glide.Glide(0, seconds, 800.0f, 200.0f, 1.0f, decay);

  // Each envelope has to advance once per sample, in step with the score. The glide was given no
  // attack, so its reference uses 0.003 s.
  NoteEnvelope toneEnv(seconds, 0.01f, decay), glideEnv(seconds, 0.003f, decay);
  double glidePhase = 0, worstTone = 0, worstGlide = 0;
  for (size_t k = 0; k < tone.samples().size(); ++k) {
    double t = static_cast<double>(k) / SoundScore::kRate;
    double p = kTwoPi * f * t;
    double wave = std::sin(p) + 0.3 * std::sin(2 * p) + 0.1 * std::sin(3 * p);
    worstTone = std::fmax(worstTone, std::fabs(tone.samples()[k] - toneEnv.Next() * wave));
    // The pitch falls by equal ratios in equal times: 800 Hz at the start, 400 Hz at 5 s, 200 Hz
    // at the end. The phase is the running sum of those steps, advanced before the sine is taken.
    glidePhase += kTwoPi * 800.0 * std::pow(200.0 / 800.0, t / seconds) / SoundScore::kRate;
    worstGlide = std::fmax(worstGlide,
                           std::fabs(glide.samples()[k] - glideEnv.Next() * std::sin(glidePhase)));
  }
  EXPECT_LT(worstTone, 1e-3);
  EXPECT_LT(worstGlide, 1e-3);
}

TEST(SoundSynth, LoopingScoreWrapsNotesPastItsEndAndAPlainOneDropsThem) {
  for (bool loops : {true, false}) {
    SCOPED_TRACE(loops ? "looping" : "plain");
    SoundScore sc(1.0f, loops);
    // The note runs from 0.9 s to 1.2 s in a score of 1 s, so 0.2 s lie past the end.
    sc.Tone(0.9f, 0.3f, 440.0f, 1.0f);
    float head = 0;
    for (size_t k = 0; k < 4000; ++k) head = std::fmax(head, std::fabs(sc.samples()[k]));
    if (loops)
      EXPECT_GT(head, 0.1f) << "the last 0.2 s of the note sound at the start";
    else
      EXPECT_EQ(head, 0.0f);
  }
}

TEST(SoundSynth, FinishScalesToThePeakAndEmptiesTheScore) {
  SoundScore sc(0.2f);
  // A level of 3 is well above the requested 0.8, so Finish has to scale the samples down.
  sc.Bell(0, 0.2f, 880.0f, 3.0f);
  auto clip = sc.Finish("bell", 0.8f);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->name(), "bell");
  EXPECT_NEAR(clip->Peak(), 0.8f, 1e-5f);
  EXPECT_EQ(clip->frames(), static_cast<int>(0.2f * SoundScore::kRate + 0.5f));
  EXPECT_TRUE(sc.samples().empty());
  // A silent score stays silent rather than dividing by zero.
  EXPECT_EQ(SoundScore(0.1f).Finish("quiet", 0.8f)->Peak(), 0.0f);
}

}  // namespace
}  // namespace cubby
