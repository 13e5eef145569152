// Audio output: without a usable device Open says so once and everything stays harmless.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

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

// Everything written to file descriptor 2 while fn runs (the libraries below SDL write there
// directly, not through stderr's buffer).
template <typename Fn>
std::string CaptureFd2(Fn fn) {
  std::fflush(stderr);
  FILE* sink = std::tmpfile();
  int saved = ::dup(STDERR_FILENO);
  ::dup2(::fileno(sink), STDERR_FILENO);
  fn();
  std::fflush(stderr);
  ::dup2(saved, STDERR_FILENO);
  ::close(saved);
  std::string text;
  std::rewind(sink);
  for (int c; (c = std::fgetc(sink)) != EOF;) text += static_cast<char>(c);
  std::fclose(sink);
  return text;
}

// On a machine without a sound card the ALSA library prints a screenful of its own errors while
// SDL probes it; only our one line may reach the terminal.
TEST(AudioDevice, TheSoundLibrariesNoiseStaysOffTheTerminal) {
  ::setenv("SDL_AUDIODRIVER", "alsa", 1);
  AudioDevice audio;
  bool opened = false;
  std::string text = CaptureFd2([&] { opened = audio.Open(nullptr); });
  audio.Close();
  ::unsetenv("SDL_AUDIODRIVER");
  EXPECT_EQ(text.find("ALSA lib"), std::string::npos) << text;
  EXPECT_NE(text.find("audio: "), std::string::npos) << "our own line still shows: " << text;
  if (opened) GTEST_SKIP() << "this machine has a sound card; the library had nothing to say";
}

}  // namespace
}  // namespace cubby
