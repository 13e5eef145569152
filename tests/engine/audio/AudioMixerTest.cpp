// The mixer's decibel parameters and group gains.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioMixer.h"
#include "engine/log/Log.h"

namespace cubby {
namespace {

// Checks the mixer's conversion between decibels and linear gain, then the named parameters built
// on it. SetFloat stores a group's decibels, GroupGain reports that group's gain alone, and
// OutputGain also multiplies in the master. At -80 dB and below the gain is exactly zero, not
// merely small.
TEST(AudioMixer, DecibelsToGain) {
  struct Case {
    float db, gain;
  } cases[] = {{0, 1},          {-6.0206f, 0.5f},     {-20, 0.1f}, {-40, 0.01f},
               {6.0206f, 2.0f}, {-79.9f, 1.0116e-4f}, {-80, 0},    {-200, 0}};
  for (auto c : cases) {
    // The tolerance is relative, with a tiny absolute part so that rows expecting zero still have
    // some.
    EXPECT_NEAR(AudioMixer::DbToGain(c.db), c.gain, c.gain * 1e-3f + 1e-7f) << c.db << " dB";
    // Silent rows can't be converted back: -80 and -200 both become gain 0, which maps to -80.
    if (c.gain > 0) {
      EXPECT_NEAR(AudioMixer::GainToDb(c.gain), c.db, 1e-3f) << c.db << " dB";
    }
  }
  EXPECT_EQ(AudioMixer::GainToDb(0.0f), -80.0f);
}

TEST(AudioMixer, ExposedParametersSetTheirGroup) {
  AudioMixer m;
  struct Case {
    const char* name;
    AudioGroup group;
  } cases[] = {{"MusicVolume", AudioGroup::Music},
               {"EffectVolume", AudioGroup::Effects},
               {"MasterVolume", AudioGroup::Master}};
  for (auto c : cases) {
    // Puts every group back to 0 dB, so the gain of 1 expected of the other groups holds in each
    // case.
    m.ClearAll();
    ASSERT_TRUE(m.SetFloat(c.name, -20.0f)) << c.name;
    float db = 1;
    ASSERT_TRUE(m.GetFloat(c.name, db));
    EXPECT_FLOAT_EQ(db, -20.0f);
    for (AudioGroup g : {AudioGroup::Master, AudioGroup::Music, AudioGroup::Effects})
      EXPECT_NEAR(m.GroupGain(g), g == c.group ? 0.1f : 1.0f, 1e-5f) << c.name;
  }
}

TEST(AudioMixer, MasterScalesBothGroupsAndMinusEightySilences) {
  AudioMixer m;
  m.SetFloat("MasterVolume", -6.0206f);
  m.SetFloat("MusicVolume", -80.0f);
  EXPECT_NEAR(m.OutputGain(AudioGroup::Effects), 0.5f, 1e-4f);
  EXPECT_EQ(m.OutputGain(AudioGroup::Music), 0.0f);
  m.SetFloat("MusicVolume", 0.0f);
  EXPECT_NEAR(m.OutputGain(AudioGroup::Music), 0.5f, 1e-4f);
}

TEST(AudioMixer, UnknownNamesAndBadValues) {
  AudioMixer m;
  float db = 123;
  EXPECT_FALSE(m.SetFloat("SfxVolume", -10));
  EXPECT_FALSE(m.GetFloat("musicvolume", db));
  EXPECT_FALSE(m.GetFloat("", db));
  EXPECT_EQ(db, 123) << "an unknown name leaves the output alone";

  // Out of range clamps; a value that is not a number warns and keeps the old value.
  m.SetFloat("EffectVolume", -500);
  m.GetFloat("EffectVolume", db);
  EXPECT_EQ(db, AudioMixer::kSilentDb);
  m.SetFloat("EffectVolume", 99);
  m.GetFloat("EffectVolume", db);
  EXPECT_EQ(db, AudioMixer::kMaxDb);
  int warnings = Log::Count(LogLevel::Warning);
  // Still returns true: the result tells whether the name is known, not whether the value was
  // taken.
  EXPECT_TRUE(m.SetFloat("EffectVolume", std::nanf("")));
  EXPECT_EQ(Log::Count(LogLevel::Warning), warnings + 1);
  m.GetFloat("EffectVolume", db);
  EXPECT_EQ(db, AudioMixer::kMaxDb);
}

}  // namespace
}  // namespace cubby
