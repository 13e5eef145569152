// The mixer: the Master, Music and Effects groups and their volumes as exposed decibel parameters.
#pragma once

#include <atomic>
#include <string_view>

namespace cubby {

enum class AudioGroup { Master, Music, Effects };
inline constexpr int kAudioGroupCount = 3;

// Every source plays into Music or Effects, and both into Master. Each group's volume is set in
// decibels through its exposed parameter: "MasterVolume", "MusicVolume", "EffectVolume". 0 dB is
// full volume and -80 dB (or less) is silence, the value a mute toggle sets.
//
// The game thread sets parameters; the audio thread reads the gains while mixing. Gains are
// atomics, so neither side waits for the other.
class AudioMixer {
 public:
  static constexpr float kSilentDb = -80.0f;
  static constexpr float kMaxDb = 20.0f;

  // Linear gain of a level in decibels: 10^(dB/20), and exactly 0 at or below -80 dB.
  static float DbToGain(float db);
  // Decibels of a linear gain; -80 for gains at or below 10^-4 (the silent floor).
  static float GainToDb(float gain);

  AudioMixer();

  // Sets an exposed parameter in decibels (clamped to [-80, 20]). Returns false for a name that
  // is not exposed. A value that is not a number warns and leaves the parameter as it was.
  bool SetFloat(std::string_view name, float db);
  // Reads an exposed parameter into db. Returns false (db untouched) for an unknown name.
  bool GetFloat(std::string_view name, float& db) const;
  // Puts every parameter back to 0 dB.
  void ClearAll();

  // The group's own linear gain (not including Master).
  float GroupGain(AudioGroup group) const;
  // What a source in group is multiplied by: its group's gain times Master's. Audio-thread safe.
  float OutputGain(AudioGroup group) const;

 private:
  std::atomic<float> db_[kAudioGroupCount];
  std::atomic<float> gain_[kAudioGroupCount];
};

}  // namespace cubby
