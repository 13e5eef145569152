// Sound data: float samples at 48 kHz, mono or interleaved stereo, shared by every source that
// plays them.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace cubby {

// Immutable once made, so the audio thread can read it while the game thread holds it.
class AudioClip {
 public:
  static constexpr int kFrequency = 48000;

  // A clip of channels (1 or 2) with interleaved samples. Bad content does not fail: channels
  // other than 1 or 2 warn and read as mono, a stereo clip with an odd sample count drops the last
  // sample, and samples outside [-1, 1] (or not numbers) warn and are clamped (or zeroed).
  static std::shared_ptr<AudioClip> Create(std::string name, int channels,
                                           std::vector<float> samples);
  // A mono clip of frames frames that has no samples, for a world nobody hears: its voices keep
  // time (a one-shot ends when the sound would) and mix nothing. Negative frames read as 0.
  static std::shared_ptr<AudioClip> Unheard(std::string name, int frames);

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  int frequency() const { return kFrequency; }
  // Sample frames (one sample per channel each).
  int frames() const { return frames_; }
  // Seconds.
  float length() const { return static_cast<float>(frames_) / kFrequency; }
  // Interleaved samples; empty for an unheard clip.
  const std::vector<float>& samples() const { return samples_; }
  // Made by Unheard: a length and no samples.
  bool unheard() const { return unheard_; }
  // Largest absolute sample (0 for an empty clip).
  float Peak() const;

 private:
  AudioClip() = default;
  std::string name_;
  int channels_ = 1;
  int frames_ = 0;
  bool unheard_ = false;
  std::vector<float> samples_;
};

}  // namespace cubby
