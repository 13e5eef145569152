// Validation of clip content.
#include "engine/audio/AudioClip.h"

#include <cmath>

#include "engine/log/Log.h"

namespace cubby {

// Builds clips with one or two channels, whole frames and finite samples in [-1, 1]. Create
// repairs bad input in order, channels first because the later steps depend on the count, and logs
// what it changed; Unheard sets a length and no samples. Both fill the object before handing it
// out.
std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int channels,
                                             std::vector<float> samples) {
  std::shared_ptr<AudioClip> clip(new AudioClip());
  if (channels != 1 && channels != 2) {
    Log::Warning("audio clip '" + name + "': " + std::to_string(channels) +
                 " channels is not mono or stereo; read as mono");
    channels = 1;
  }
  if (channels == 2 && samples.size() % 2 != 0) {
    Log::Warning("audio clip '" + name + "': odd sample count for stereo; last sample dropped");
    samples.pop_back();
  }
  bool clamped = false;
  for (float& s : samples) {
    // Tested before the range: NaN fails both comparisons below and would slip through, and an
    // infinity would become full scale instead of silence.
    if (!std::isfinite(s)) {
      s = 0.0f;
      clamped = true;
    } else if (s > 1.0f || s < -1.0f) {
      s = s > 0 ? 1.0f : -1.0f;
      clamped = true;
    }
  }
  if (clamped) Log::Warning("audio clip '" + name + "': samples outside [-1, 1] were clamped");
  clip->name_ = std::move(name);
  clip->channels_ = channels;
  // Five stereo samples lose one above, then give 4 / 2 = 2 frames.
  clip->frames_ = static_cast<int>(samples.size() / static_cast<size_t>(channels));
  clip->samples_ = std::move(samples);
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::Unheard(std::string name, int frames) {
  std::shared_ptr<AudioClip> clip(new AudioClip());
  clip->name_ = std::move(name);
  clip->frames_ = frames > 0 ? frames : 0;
  clip->unheard_ = true;
  return clip;
}

float AudioClip::Peak() const {
  float peak = 0.0f;
  for (float s : samples_) peak = std::fmax(peak, std::fabs(s));
  return peak;
}

}  // namespace cubby
