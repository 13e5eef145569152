// Decibel parameters of the mixer groups.
#include "engine/audio/AudioMixer.h"

#include <cmath>
#include <string>

#include "engine/log/Log.h"

namespace cubby {

namespace {
// Keeps each group's level twice, in decibels for reading back and as a linear gain for mixing, so
// mixing needs no power function. SetFloat maps the name to a group index, clamps the level and
// stores both forms; OutputGain combines a group's gain with Master's.
int ParameterGroup(std::string_view name) {
  if (name == "MasterVolume") return static_cast<int>(AudioGroup::Master);
  if (name == "MusicVolume") return static_cast<int>(AudioGroup::Music);
  if (name == "EffectVolume") return static_cast<int>(AudioGroup::Effects);
  return -1;
}
}  // namespace

float AudioMixer::DbToGain(float db) {
  // Written negated so that NaN also gives silence. -20 dB gives 10^(-20/20) = 0.1.
  if (!(db > kSilentDb)) return 0.0f;
  return std::pow(10.0f, db / 20.0f);
}

float AudioMixer::GainToDb(float gain) {
  // Keeps zero, negative and NaN gains away from log10.
  if (!(gain > 1e-4f)) return kSilentDb;
  return 20.0f * std::log10(gain);
}

AudioMixer::AudioMixer() { ClearAll(); }

void AudioMixer::ClearAll() {
  for (int i = 0; i < kAudioGroupCount; ++i) {
    db_[i].store(0.0f);
    gain_[i].store(1.0f);
  }
}

bool AudioMixer::SetFloat(std::string_view name, float db) {
  int g = ParameterGroup(name);
  if (g < 0) return false;
  if (std::isnan(db)) {
    Log::Warning("audio mixer: " + std::string(name) + " set to a value that is not a number");
    // Still true, because the result tells only whether the name is known.
    return true;
  }
  db = db < kSilentDb ? kSilentDb : (db > kMaxDb ? kMaxDb : db);
  db_[g].store(db);
  gain_[g].store(DbToGain(db));
  return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& db) const {
  int g = ParameterGroup(name);
  if (g < 0) return false;
  db = db_[g].load();
  return true;
}

float AudioMixer::GroupGain(AudioGroup group) const {
  return gain_[static_cast<int>(group)].load(std::memory_order_relaxed);
}

float AudioMixer::OutputGain(AudioGroup group) const {
  float g = GroupGain(AudioGroup::Master);
  // Master must not count twice: a gain of 0.5 stays 0.5, not 0.25.
  return group == AudioGroup::Master ? g : g * GroupGain(group);
}

}  // namespace cubby
