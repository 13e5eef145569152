// The game's synthesised sounds: all present, audible, bounded, of their lengths and click-free;
// registered without being made.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundLibrary.h"
#include "engine/log/Log.h"
#include "engine/scene/World.h"
#include "game/audio/GameSounds.h"

namespace cubby::game {
namespace {

TEST(GameSounds, EverySoundIsAudibleBoundedAndOfItsLength) {
  struct Case {
    const char* name;
    float minSeconds, maxSeconds;
  } cases[] = {
      {"Win", 1.0f, 2.0f},    {"Lose", 1.0f, 2.0f},
      {"Coin", 0.2f, 0.6f},   {"Catch", 0.2f, 0.6f},
      {"Rescue", 0.5f, 1.2f}, {"Warning", 0.3f, 0.8f},
      {"Tick", 0.03f, 0.15f}, {"Music", GameSounds::kMusicSeconds, GameSounds::kMusicSeconds}};
  ASSERT_EQ(GameSounds::Names().size(), std::size(cases));
  for (const Case& c : cases) {
    auto clip = GameSounds::Make(c.name);
    ASSERT_TRUE(clip) << c.name;
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_GE(clip->length(), c.minSeconds) << c.name;
    EXPECT_LE(clip->length(), c.maxSeconds) << c.name;
    float peak = std::string(c.name) == "Music" ? GameSounds::kMusicPeak : GameSounds::kEffectPeak;
    EXPECT_NEAR(clip->Peak(), peak, 1e-4f) << c.name;
    // Audible for more than a moment: a tenth of the clip is above a quiet level.
    int loud = 0;
    for (float v : clip->samples()) loud += std::fabs(v) > 0.05f;
    EXPECT_GT(loud, clip->frames() / 10) << c.name;
    if (std::string(c.name) != "Music") {
      EXPECT_LT(std::fabs(clip->samples().front()), 0.02f) << c.name << " starts at silence";
      EXPECT_LT(std::fabs(clip->samples().back()), 0.02f) << c.name << " ends at silence";
    }
  }
}

TEST(GameSounds, MusicLoopsWithoutASeam) {
  auto music = GameSounds::Make("Music");
  EXPECT_EQ(music->frames(), static_cast<int>(GameSounds::kMusicSeconds * AudioClip::kFrequency));
  const auto& s = music->samples();
  // Across the loop point the step is no larger than the biggest step inside the tune.
  float biggest = 0;
  for (size_t i = 1; i < s.size(); ++i) biggest = std::fmax(biggest, std::fabs(s[i] - s[i - 1]));
  EXPECT_LE(std::fabs(s.front() - s.back()), biggest);
}

TEST(GameSounds, RegisteringMakesNothingUntilASoundIsAskedFor) {
  GameSounds::Register();
  GameSounds::Register();  // a second call is harmless
  for (std::string_view name : GameSounds::Names()) {
    EXPECT_TRUE(SoundLibrary::Has(name)) << name;
    EXPECT_FALSE(SoundLibrary::IsMade(name)) << name;
  }
  World world;
  AudioSystem& audio = AudioSystem::Of(world);
  EXPECT_FALSE(audio.isOpen()) << "tests run silent";
  auto coin = audio.Sound("Coin");
  ASSERT_NE(coin, nullptr);
  EXPECT_EQ(audio.Sound("Coin"), coin);
  EXPECT_TRUE(SoundLibrary::IsMade("Coin"));
  EXPECT_FALSE(SoundLibrary::IsMade("Music")) << "only what was asked for";

  int warnings = Log::Count(LogLevel::Warning);
  EXPECT_EQ(GameSounds::Make("Fanfare"), nullptr);
  EXPECT_EQ(Log::Count(LogLevel::Warning), warnings + 1);
}

TEST(GameSounds, AHeadlessWorldKnowsEverySoundsLengthWithoutMakingIt) {
  GameSounds::Register();
  World world;
  AudioSystem& audio = AudioSystem::Of(world);
  EXPECT_FALSE(audio.Open(true));
  // (Run alone, nothing is made yet; after other tests in the same process, a sound made before
  // is handed out as it is.)
  for (std::string_view name : GameSounds::Names()) {
    const bool madeBefore = SoundLibrary::IsMade(name);
    auto clip = audio.Sound(name);
    ASSERT_NE(clip, nullptr) << name;
    EXPECT_EQ(clip->unheard(), !madeBefore) << name;
    EXPECT_EQ(SoundLibrary::IsMade(name), madeBefore) << name << ": asking made nothing";
    EXPECT_EQ(clip->frames(), GameSounds::Make(name)->frames()) << name << ": the declared length";
  }
}

}  // namespace
}  // namespace cubby::game
