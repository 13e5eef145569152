// Audio output: without a usable device Open says so once and everything stays harmless.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/log/Log.h"
#include "engine/platform/AudioDevice.h"

namespace cubby {
namespace {

TEST(AudioDevice, RunsSilentWithoutARealDevice) {
  for (const char* driver : {"dummy", "no-such-driver"}) {
    ::setenv("SDL_AUDIODRIVER", driver, 1);
    AudioDevice audio;
    int infos = Log::Count(LogLevel::Info);
    bool mixed = false;
    EXPECT_FALSE(audio.Open([&](float*, int) { mixed = true; })) << driver;
    EXPECT_EQ(Log::Count(LogLevel::Info), infos + 1) << driver;
    EXPECT_FALSE(audio.isOpen());
    audio.SetPaused(true);
    audio.SetMixer(nullptr);
    audio.Close();
    audio.Close();
    EXPECT_FALSE(mixed);
  }
  ::unsetenv("SDL_AUDIODRIVER");
}

TEST(AudioDevice, WhateverTheMachineHasOpenAndCloseAreSafe) {
  AudioDevice audio;
  if (audio.Open([](float* out, int frames) {
        for (int i = 0; i < frames * AudioDevice::kChannels; ++i) out[i] += 0.0f;
      })) {
    EXPECT_GT(audio.bufferFrames(), 0);
    audio.SetPaused(true);
    audio.SetPaused(false);
    EXPECT_TRUE(audio.Open(nullptr)) << "reopening an open device works";
  }
  audio.Close();
  EXPECT_FALSE(audio.isOpen());
}

}  // namespace
}  // namespace cubby
