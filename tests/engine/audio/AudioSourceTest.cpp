// Sources against rendered samples: levels, gains, stop, looping, one-shots, pause and pitch.
#include <gtest/gtest.h>

#include <cstdlib>

#include "AudioTestUtil.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/log/Log.h"
#include "engine/scene/World.h"

namespace cubby {
namespace {

using test::Dc;
using test::Left;
using test::Right;
using test::SoundingFrames;

// Plays clips through sources and checks the samples that the world's AudioSystem mixes. Tests
// pull frames with Render, which also moves the voices forward, so each call continues where the
// last one ended. Dc clips hold one constant level, which makes an output sample equal to the sum
// of level times gains. Stopping a source leaves a short fade in the output, so a test that needs
// silence, or starts another case, renders kStopFadeFrames first.
class AudioSourceTest : public ::testing::Test {
 protected:
  AudioSource* NewSource(std::shared_ptr<AudioClip> clip) {
    auto* s = world.CreateGameObject("speaker")->AddComponent<AudioSource>();
    s->SetClip(std::move(clip));
    return s;
  }
  World world;
  AudioSystem& audio = AudioSystem::Of(world);
};

TEST_F(AudioSourceTest, LevelIsClipTimesVolumeTimesGroupGains) {
  struct Case {
    float volume;
    AudioGroup group;
    const char* parameter;
    float db;
    float expected;
  } cases[] = {
      {1.0f, AudioGroup::Effects, "EffectVolume", 0, 0.5f},
      {0.5f, AudioGroup::Effects, "EffectVolume", 0, 0.25f},
      {1.0f, AudioGroup::Effects, "EffectVolume", -6.0206f, 0.25f},
      {1.0f, AudioGroup::Effects, "MusicVolume", -80, 0.5f},  // the other group's mute
      {1.0f, AudioGroup::Music, "MusicVolume", -80, 0.0f},
      {1.0f, AudioGroup::Music, "MasterVolume", -20, 0.05f},
  };
  for (const Case& c : cases) {
    audio.mixer().ClearAll();
    audio.mixer().SetFloat(c.parameter, c.db);
    AudioSource* s = NewSource(Dc(0.5f, 4800));
    s->outputGroup = c.group;
    s->SetVolume(c.volume);
    s->Play();
    auto out = audio.Render(64);
    EXPECT_NEAR(Left(out, 10), c.expected, 1e-4f) << c.parameter << " " << c.db;
    EXPECT_NEAR(Right(out, 10), c.expected, 1e-4f);
    EXPECT_TRUE(s->isPlaying()) << "a muted source still plays";
    s->Stop();
    // Plays out the fade of the stopped voice, which would otherwise add to the next case's level.
    audio.Render(AudioSystem::kStopFadeFrames);
  }
}

TEST_F(AudioSourceTest, ChangesWhilePlayingApplyFromTheNextBuffer) {
  AudioSource* s = NewSource(Dc(0.5f, 48000));
  s->Play();
  EXPECT_NEAR(Left(audio.Render(32), 0), 0.5f, 1e-5f);
  s->SetVolume(0.2f);
  EXPECT_NEAR(Left(audio.Render(32), 0), 0.1f, 1e-5f);
  audio.mixer().SetFloat("EffectVolume", -80);
  EXPECT_EQ(Left(audio.Render(32), 0), 0.0f);
}

TEST_F(AudioSourceTest, StopFadesOutWithinAFewMillisecondsAndIsPlayingFollowsAtOnce) {
  AudioSource* s = NewSource(Dc(0.5f, 48000));
  EXPECT_FALSE(s->isPlaying());
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  audio.Render(100);
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
  // A fading voice no longer counts as active, though it is still heard in the next buffer.
  EXPECT_EQ(audio.activeVoices(), 0);
  auto out = audio.Render(400);
  const int fade = AudioSystem::kStopFadeFrames;
  EXPECT_FLOAT_EQ(Left(out, 0), 0.5f);
  // The fade starts at full level on frame 0 and falls on every frame after it; exactly
  // kStopFadeFrames frames are audible.
  for (int i = 1; i < fade; ++i) ASSERT_LT(Left(out, i), Left(out, i - 1)) << i;
  EXPECT_EQ(SoundingFrames(out), fade);
  // A paused voice is already silent: stopping it ends it at once.
  s->Play();
  audio.Render(10);
  s->Pause();
  s->Stop();
  EXPECT_EQ(test::Peak(audio.Render(400)), 0.0f);
}

TEST_F(AudioSourceTest, ClipPlaysOnceAndEndsOnItsLastSample) {
  AudioSource* s = NewSource(Dc(0.5f, 1000));
  s->Play();
  EXPECT_EQ(SoundingFrames(audio.Render(600)), 600);
  EXPECT_TRUE(s->isPlaying());
  // The clip has 1000 frames and 600 are gone, so 400 sound and the rest of the buffer is silent.
  EXPECT_EQ(SoundingFrames(audio.Render(600)), 400);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_FLOAT_EQ(s->time(), 0.0f);
  // Play again starts from the beginning.
  s->Play();
  EXPECT_EQ(SoundingFrames(audio.Render(1200)), 1000);
}

TEST_F(AudioSourceTest, LoopRepeatsTheClipSampleForSample) {
  std::vector<float> ramp(300);
  for (int i = 0; i < 300; ++i) ramp[i] = i / 300.0f;
  AudioSource* s = NewSource(AudioClip::Create("ramp", 1, ramp));
  s->SetLoop(true);
  s->Play();
  auto out = audio.Render(1000);
  // The indices straddle the first wrap, where frame 300 must be ramp[0] again, and sample later
  // passes: 650 is ramp[50] and 999 is ramp[99].
  for (int i : {0, 1, 299, 300, 301, 650, 999}) EXPECT_FLOAT_EQ(Left(out, i), ramp[i % 300]) << i;
  EXPECT_TRUE(s->isPlaying());
  // 1000 frames are three passes of 300 plus 100, so time() gives the place within the clip, not
  // the total played.
  EXPECT_NEAR(s->time(), 100.0f / 48000, 1e-6f);
  // Turning the loop off lets the clip end at its end.
  s->SetLoop(false);
  EXPECT_EQ(SoundingFrames(audio.Render(1000)) > 0, true);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, StereoClipKeepsItsChannels) {
  // Samples are interleaved left and right, so these four make two frames.
  AudioSource* s = NewSource(AudioClip::Create("lr", 2, {0.25f, -0.5f, 0.25f, -0.5f}));
  s->Play();
  auto out = audio.Render(4);
  EXPECT_FLOAT_EQ(Left(out, 0), 0.25f);
  EXPECT_FLOAT_EQ(Right(out, 0), -0.5f);
  EXPECT_EQ(SoundingFrames(out), 2);
}

TEST_F(AudioSourceTest, SourcesAddUpAndTheOutputIsClamped) {
  AudioSource* a = NewSource(Dc(0.3f, 4800));
  AudioSource* b = NewSource(Dc(0.2f, 4800));
  a->Play();
  b->Play();
  EXPECT_NEAR(Left(audio.Render(16), 0), 0.5f, 1e-5f);
  AudioSource* c = NewSource(Dc(0.9f, 4800));
  c->Play();
  // The three levels add up to 1.4 and are cut to 1.
  EXPECT_FLOAT_EQ(Left(audio.Render(16), 0), 1.0f);
}

TEST_F(AudioSourceTest, OneShotsOverlapEndByThemselvesAndStopWithTheSource) {
  AudioSource* s = NewSource(Dc(0.25f, 48000));
  s->SetLoop(true);
  s->Play();
  s->PlayOneShot(Dc(0.5f, 100), 0.5f);
  s->PlayOneShot(Dc(0.5f, 200), 1.0f);
  auto out = audio.Render(300);
  // The first one-shot adds 0.5 x 0.5 and ends at frame 100, the second adds 0.5 x 1 and ends at
  // frame 200; after that only the loop is left.
  EXPECT_NEAR(Left(out, 50), 0.25f + 0.25f + 0.5f, 1e-5f);
  EXPECT_NEAR(Left(out, 150), 0.25f + 0.5f, 1e-5f);
  EXPECT_NEAR(Left(out, 250), 0.25f, 1e-5f);
  EXPECT_EQ(audio.activeVoices(), 1) << "both one-shots ended";

  // A one-shot alone counts as playing; Stop ends it too.
  s->Stop();
  s->PlayOneShot(Dc(0.5f, 48000));
  EXPECT_TRUE(s->isPlaying());
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
  audio.Render(AudioSystem::kStopFadeFrames);
  EXPECT_EQ(test::Peak(audio.Render(64)), 0.0f);
}

TEST_F(AudioSourceTest, PauseHoldsThePlaceAndPlayResumes) {
  AudioSource* s = NewSource(Dc(0.5f, 4800));
  s->Play();
  audio.Render(480);
  s->Pause();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(test::Peak(audio.Render(480)), 0.0f);
  // 480 frames at 48000 per second are 0.01 s, and the 480 rendered while paused did not count.
  EXPECT_NEAR(s->time(), 0.01f, 1e-6f);
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(SoundingFrames(audio.Render(4800)), 4800 - 480);
}

TEST_F(AudioSourceTest, PitchAndStartTimeChangeWhereTheClipEnds) {
  struct Case {
    float pitch, startTime;
    // Frames left after the start time, divided by the pitch: 960 / 0.5 = 1920, and starting at
    // 0.01 s skips 480 of 960.
    int soundingFrames;
  } cases[] = {{1.0f, 0.0f, 960}, {2.0f, 0.0f, 480}, {0.5f, 0.0f, 1920}, {1.0f, 0.01f, 480}};
  for (auto c : cases) {
    AudioSource* s = NewSource(Dc(0.5f, 960));
    s->SetPitch(c.pitch);
    s->SetTime(c.startTime);
    s->Play();
    EXPECT_EQ(SoundingFrames(audio.Render(4000)), c.soundingFrames)
        << c.pitch << " " << c.startTime;
    EXPECT_FALSE(s->isPlaying());
  }
}

TEST_F(AudioSourceTest, DisablingOrDestroyingTheSourceStopsIt) {
  AudioSource* a = NewSource(Dc(0.5f, 48000));
  AudioSource* b = NewSource(Dc(0.5f, 48000));
  a->Play();
  b->Play();
  a->SetEnabled(false);
  world.DestroyImmediate(b->gameObject());
  EXPECT_FALSE(a->isPlaying());
  audio.Render(AudioSystem::kStopFadeFrames);
  EXPECT_EQ(test::Peak(audio.Render(64)), 0.0f);
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsBeforeTheFirstFrameAndOnEachEnable) {
  auto* s = world.CreateGameObject("music")->AddComponent<AudioSource>();
  // Set after AddComponent, as game code does: still counts.
  s->SetClip(test::Dc(0.5f, 2 * 48000));
  s->SetLoop(true);
  s->outputGroup = AudioGroup::Music;
  s->playOnAwake = true;
  // playOnAwake acts on the world's next tick, not when the field is set, which is what lets it be
  // set after AddComponent.
  EXPECT_FALSE(s->isPlaying());
  world.Tick(0.02f);
  EXPECT_TRUE(s->isPlaying());
  // Rendering a full second also moves the place far beyond 0.1 s, so the last check can tell a
  // restart from a resume.
  EXPECT_GT(test::Peak(audio.Render(48000)), 0.05f);
  s->gameObject()->SetActive(false);
  EXPECT_FALSE(s->isPlaying());
  s->gameObject()->SetActive(true);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_LT(s->time(), 0.1f) << "enabling again starts from the top";
}

TEST_F(AudioSourceTest, MisuseWarnsAndPlaysNothing) {
  AudioSource* s = NewSource(nullptr);
  int warnings = Log::Count(LogLevel::Warning);
  s->Play();
  s->PlayOneShot(nullptr);
  s->PlayOneShot(AudioClip::Create("empty", 1, {}));
  // One warning for each call: no clip set, a null one-shot, and a clip without samples.
  EXPECT_EQ(Log::Count(LogLevel::Warning), warnings + 3);
  EXPECT_FALSE(s->isPlaying());

  // More sounds than voices: the extra ones are dropped with a warning; the rest still mix.
  s->SetClip(Dc(0.001f, 48000));
  // The level is tiny so that all the voices together stay below the output clamp and their sum
  // can be checked.
  for (int i = 0; i < AudioSystem::kMaxVoices + 5; ++i) s->PlayOneShot(s->clip());
  EXPECT_EQ(audio.activeVoices(), AudioSystem::kMaxVoices);
  EXPECT_NEAR(Left(audio.Render(8), 0), 0.001f * AudioSystem::kMaxVoices, 1e-5f);
}

TEST_F(AudioSourceTest, WithoutADeviceVoicesStillAdvanceWithTheFrames) {
  for (bool headless : {true, false}) {
    // SDL's dummy driver plays no sound, and Open reports false for it just as it does when
    // headless.
    if (!headless) ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_FALSE(audio.Open(headless)) << "headless " << headless;
    EXPECT_FALSE(audio.isOpen());
    AudioSource* s = NewSource(Dc(0.5f, 4800));  // 0.1 s
    s->Play();
    world.Tick(0.05f);
    EXPECT_TRUE(s->isPlaying());
    // The two ticks add up to 0.11 s, just past the clip's 0.1 s, with no Render call in between.
    world.Tick(0.06f);
    EXPECT_FALSE(s->isPlaying()) << "a sound ends on time when nobody hears it";
    // 16 frames of two channels make 32 floats; Render still works without a device.
    EXPECT_TRUE(audio.Render(16).size() == 32);
  }
  ::unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace cubby
