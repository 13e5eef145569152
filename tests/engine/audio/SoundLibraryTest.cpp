// The library of named sounds: recipes made lazily and once, refused registrations, unknown
// names, and the audio system's access through it. The library is process-wide, so every test
// uses names of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "AudioTestUtil.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundLibrary.h"
#include "engine/log/Log.h"
#include "engine/scene/World.h"
#include "tests/engine/platform/TempFolder.h"

namespace cubby {
namespace {

TEST(SoundLibrary, ARecipeRunsOnFirstUseOnlyAndItsClipIsShared) {
  int made = 0;
  ASSERT_TRUE(SoundLibrary::Register("Test/Lazy", [&made] {
    ++made;
    return test::Dc(0.5f, 100);
  }));
  EXPECT_TRUE(SoundLibrary::Has("Test/Lazy"));
  EXPECT_FALSE(SoundLibrary::IsMade("Test/Lazy"));
  EXPECT_EQ(made, 0) << "registering makes nothing";

  World a, b;
  auto first = AudioSystem::Of(a).Sound("Test/Lazy");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(AudioSystem::Of(b).Sound("Test/Lazy"), first) << "one clip for every world";
  EXPECT_EQ(SoundLibrary::Get("Test/Lazy"), first);
  EXPECT_EQ(made, 1);
  EXPECT_TRUE(SoundLibrary::IsMade("Test/Lazy"));
}

TEST(SoundLibrary, RefusedRegistrationsWarnAndKeepWhatWasThere) {
  ASSERT_TRUE(SoundLibrary::Register("Test/Taken", [] { return test::Dc(0.25f, 10); }));
  struct Case {
    const char* what;
    std::string name;
    SoundLibrary::Recipe recipe;
  } cases[] = {
      {"a taken name", "Test/Taken", [] { return test::Dc(0.75f, 10); }},
      {"an empty name", "", [] { return test::Dc(0.75f, 10); }},
      {"an empty recipe", "Test/NoRecipe", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int warnings = Log::Count(LogLevel::Warning);
    EXPECT_FALSE(SoundLibrary::Register(c.name, c.recipe));
    EXPECT_EQ(Log::Count(LogLevel::Warning), warnings + 1);
  }
  EXPECT_FALSE(SoundLibrary::Has("Test/NoRecipe"));
  EXPECT_FLOAT_EQ(SoundLibrary::Get("Test/Taken")->Peak(), 0.25f) << "the first recipe stays";
}

TEST(SoundLibrary, UnknownNamesAndRecipesThatMakeNothingGiveNullWithAWarning) {
  ASSERT_TRUE(SoundLibrary::Register("Test/Nothing", [] { return std::shared_ptr<AudioClip>(); }));
  for (const char* name : {"Test/NeverRegistered", "Test/Nothing"}) {
    int warnings = Log::Count(LogLevel::Warning);
    EXPECT_EQ(SoundLibrary::Get(name), nullptr) << name;
    EXPECT_EQ(Log::Count(LogLevel::Warning), warnings + 1) << name;
  }
}

TEST(SoundLibrary, PrepareSoundsMakesEveryRegisteredSoundNow) {
  int made = 0;
  for (const char* name : {"Test/PrepareA", "Test/PrepareB"})
    ASSERT_TRUE(SoundLibrary::Register(name, [&made] {
      ++made;
      return test::Dc(0.5f, 10);
    }));
  World world;
  AudioSystem::Of(world).PrepareSounds();
  EXPECT_EQ(made, 2);
  for (const std::string& name : SoundLibrary::Names()) {
    if (name != "Test/Nothing") {
      EXPECT_TRUE(SoundLibrary::IsMade(name)) << name;
    }
  }
  AudioSystem::Of(world).PrepareSounds();
  EXPECT_EQ(made, 2) << "made once";
  auto names = SoundLibrary::Names();
  EXPECT_LT(std::find(names.begin(), names.end(), "Test/PrepareA"),
            std::find(names.begin(), names.end(), "Test/PrepareB"))
      << "in registration order";
}

TEST(SoundLibrary, AWorldNobodyHearsHasSoundsOfTheirLengthsWithoutMakingThem) {
  static int made = 0;  // static: the recipes outlive the test in the process-wide library
  ASSERT_TRUE(SoundLibrary::Register(
      "Test/Unheard",
      [] {
        ++made;
        return test::Dc(0.5f, 4800);
      },
      0.1f));
  ASSERT_TRUE(SoundLibrary::Register("Test/UnheardNoLength", [] {
    ++made;
    return test::Dc(0.5f, 480);
  }));

  World quiet;
  AudioSystem& audio = AudioSystem::Of(quiet);
  EXPECT_FALSE(audio.Open(true));
  auto standIn = audio.Sound("Test/Unheard");
  ASSERT_NE(standIn, nullptr);
  EXPECT_EQ(made, 0) << "a headless world makes no sound whose length is known";
  EXPECT_FALSE(SoundLibrary::IsMade("Test/Unheard"));
  EXPECT_TRUE(standIn->unheard());
  EXPECT_EQ(standIn->frames(), 4800);
  EXPECT_TRUE(standIn->samples().empty());
  EXPECT_EQ(audio.Sound("Test/Unheard"), standIn) << "one stand-in a name";

  // It keeps time like the sound and mixes nothing.
  VoiceHandle v = audio.StartVoice(standIn, {});
  quiet.Tick(0.05f);
  EXPECT_TRUE(audio.VoiceActive(v));
  EXPECT_NEAR(audio.VoiceTime(v), 0.05f, 1e-3f);
  EXPECT_EQ(test::Peak(audio.Render(64)), 0.0f);
  quiet.Tick(0.06f);
  EXPECT_FALSE(audio.VoiceActive(v)) << "ended when the sound would have";

  // Without a known length the sound is made as usual.
  auto unsized = audio.Sound("Test/UnheardNoLength");
  ASSERT_NE(unsized, nullptr);
  EXPECT_FALSE(unsized->unheard());
  EXPECT_EQ(made, 1);

  // A world that may be heard gets the real sound; from then on so does the quiet one.
  World heard;
  auto real = AudioSystem::Of(heard).Sound("Test/Unheard");
  ASSERT_NE(real, nullptr);
  EXPECT_FALSE(real->unheard());
  EXPECT_EQ(real->frames(), 4800);
  EXPECT_EQ(made, 2);
  EXPECT_EQ(audio.Sound("Test/Unheard"), real);
}

// A run whose output does not open is heard by nobody, as a headless one: it makes no samples.
// When a later Open finds an output, the sounds it already holds become the real ones: a voice
// that was playing goes on with the real clip from where it was, and a stand-in played afterwards
// plays the real clip.
TEST(SoundLibrary, ARunWithoutAnOutputMakesNoSamplesUntilAnOutputOpens) {
  static int made = 0;  // static: the recipe outlives the test in the process-wide library
  ASSERT_TRUE(SoundLibrary::Register(
      "Test/NoOutput",
      [] {
        ++made;
        return test::Dc(0.25f, 48000);
      },
      1.0f));
  cubby::testing::TempFolder folder;

  World world;
  AudioSystem& audio = AudioSystem::Of(world);
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);  // SDL starts, but no output plays
  EXPECT_FALSE(audio.Open(false));
  auto standIn = audio.Sound("Test/NoOutput");
  ASSERT_NE(standIn, nullptr);
  EXPECT_TRUE(standIn->unheard());
  EXPECT_EQ(made, 0) << "nothing made that nobody can hear";
  audio.PrepareSounds();
  EXPECT_EQ(made, 0) << "nor when asked to prepare every sound";
  VoiceParams looping;
  looping.loop = true;
  VoiceHandle early = audio.StartVoice(standIn, looping);
  world.Tick(0.05f);

  // SDL's disk driver is an output that writes what it plays to a file.
  ::setenv("SDL_AUDIODRIVER", "disk", 1);
  ::setenv("SDL_DISKAUDIOFILE", folder.File("out.raw").c_str(), 1);
  const bool opened = audio.Open(false);
  ::unsetenv("SDL_AUDIODRIVER");
  ::unsetenv("SDL_DISKAUDIOFILE");
  ASSERT_TRUE(opened) << "SDL's disk output did not open";
  EXPECT_EQ(made, 1);
  auto real = audio.Sound("Test/NoOutput");
  ASSERT_NE(real, nullptr);
  EXPECT_FALSE(real->unheard());
  VoiceHandle late = audio.StartVoice(standIn, looping);
  EXPECT_TRUE(audio.VoiceActive(early));
  EXPECT_TRUE(audio.VoiceActive(late));
  EXPECT_GE(audio.VoiceTime(early), 0.0f);

  // Mixed here once the output is closed again: both voices sound, each at the clip's level.
  audio.Close();
  EXPECT_NEAR(test::Peak(audio.Render(256)), 0.5f, 1e-5f);
  EXPECT_EQ(made, 1);
}

}  // namespace
}  // namespace cubby
