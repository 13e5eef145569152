// Clip content checks: bad channel counts and samples get a warning and a safe value.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/log/Log.h"

namespace cubby {
namespace {

// Creates clips from good and bad content and checks the repaired result and the warnings. An
// unsupported channel count falls back to mono with the samples kept, while an incomplete stereo
// frame is dropped: three samples give one frame. Four bad samples in one clip still cost a single
// warning, and an empty clip none.
TEST(AudioClip, BadContentWarnsAndIsMadeSafe) {
  struct Case {
    const char* what;
    int channels;
    std::vector<float> samples;
    int expectChannels, expectFrames;
    float expectPeak;
    int warnings;
  } cases[] = {
      {"good mono", 1, {0.5f, -0.5f}, 1, 2, 0.5f, 0},
      {"good stereo", 2, {0.1f, 0.2f, 0.3f, 0.4f}, 2, 2, 0.4f, 0},
      {"six channels", 6, {0.1f, 0.2f}, 1, 2, 0.2f, 1},
      {"odd stereo", 2, {0.1f, 0.2f, 0.3f}, 2, 1, 0.2f, 1},
      {"too loud and not numbers", 1, {3.0f, -2.0f, std::nanf(""), INFINITY}, 1, 4, 1.0f, 1},
      {"empty", 1, {}, 1, 0, 0.0f, 0},
  };
  for (auto& c : cases) {
    int before = Log::Count(LogLevel::Warning);
    auto clip = AudioClip::Create(c.what, c.channels, c.samples);
    EXPECT_EQ(Log::Count(LogLevel::Warning) - before, c.warnings) << c.what;
    EXPECT_EQ(clip->channels(), c.expectChannels) << c.what;
    EXPECT_EQ(clip->frames(), c.expectFrames) << c.what;
    EXPECT_FLOAT_EQ(clip->Peak(), c.expectPeak) << c.what;
  }
  // Clips play at 48000 frames per second, so this many mono samples last one second.
  auto second = AudioClip::Create("s", 1, std::vector<float>(48000));
  EXPECT_FLOAT_EQ(second->length(), 1.0f);
}

}  // namespace
}  // namespace cubby
