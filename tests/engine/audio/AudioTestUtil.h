// Small clips and measurements for the audio tests.
#pragma once

#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace cubby::test {

// A mono clip holding one level for frames samples.
inline std::shared_ptr<AudioClip> Dc(float level, int frames) {
  return AudioClip::Create("dc", 1, std::vector<float>(static_cast<size_t>(frames), level));
}

// Left channel sample i of an interleaved stereo buffer.
inline float Left(const std::vector<float>& buf, int i) { return buf[static_cast<size_t>(2 * i)]; }
inline float Right(const std::vector<float>& buf, int i) {
  return buf[static_cast<size_t>(2 * i + 1)];
}

inline float Peak(const std::vector<float>& buf) {
  float p = 0;
  for (float v : buf) p = std::fmax(p, std::fabs(v));
  return p;
}

// Number of frames at the start of buf whose left sample is not zero.
inline int SoundingFrames(const std::vector<float>& buf) {
  int n = 0;
  for (size_t i = 0; i < buf.size() / 2; ++i)
    if (buf[2 * i] != 0.0f) n = static_cast<int>(i) + 1;
  return n;
}

}  // namespace cubby::test
