// A whole shipped level played by the computer alone: six AI hiders and the AI seeker, started as
// the level start does, over simulated minutes. The seeker catches, the hiders free each other,
// and a run is the same every time for the same seed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/characters/AITestLevel.h"

namespace cubby::game {
namespace {

using testing::AILevel;

struct Outcome {
  // One line per catch and release, in order: frame, what, who (and the rescuer).
  std::vector<std::string> events;
  int catches = 0;
  int rescues = 0;
};

// The hiders start together, the seeker 4.9 s later (when the countdown ends), then the level runs
// for the given minutes at 30 frames a second.
Outcome Play(size_t levelIndex, uint64_t seed, float minutes) {
  Random::Global().Seed(seed);
  std::unique_ptr<AILevel> level = AILevel::Shipped(levelIndex);
  Outcome out;
  int64_t frame = 0;
  std::vector<Subscription> subscriptions;
  auto indexOf = [&](const Hider& h) {
    for (int i = 0; i < 6; ++i)
      if (&level->hider(i) == &h) return i;
    return -1;
  };
  for (int i = 0; i < 6; ++i) {
    Hider& h = level->hider(i);
    subscriptions.push_back(h.OnGetCaught.Subscribe([&, i](Hider&) {
      ++out.catches;
      out.events.push_back(std::to_string(frame) + " caught " + std::to_string(i));
    }));
    subscriptions.push_back(h.OnGetReleased.Subscribe([&, i](Hider& subject, Hider&) {
      ++out.rescues;
      out.events.push_back(std::to_string(frame) + " freed " + std::to_string(i) + " by " +
                           std::to_string(indexOf(subject)));
    }));
  }
  for (int i = 0; i < 6; ++i) level->StartAIHider(i);
  level->AddSeekerController();
  const int countdown = static_cast<int>(4.9f / testing::kFrame);
  const int frames = static_cast<int>(minutes * 60.0f / testing::kFrame);
  for (frame = 1; frame <= frames; ++frame) {
    if (frame == countdown) level->seeker().StartGame();
    level->world.Tick(testing::kFrame);
  }
  // Everyone is still on the floor.
  for (int i = 0; i < 6; ++i)
    EXPECT_TRUE(level->hider(i).gameObject()->GetComponent<NavMeshAgent>()->isOnNavMesh()) << i;
  return out;
}

TEST(AILevelTest, TheSeekerCatchesAndTheHidersFreeEachOther) {
  const Outcome run = Play(0, 2026, 4.0f);
  std::string all;
  for (const std::string& e : run.events) all += e + "\n";
  EXPECT_GE(run.catches, 1) << all;
  EXPECT_GE(run.rescues, 1) << all;
  // Every release frees a hider caught before it and not yet freed.
  std::vector<bool> caught(6, false);
  for (const std::string& e : run.events) {
    const bool isCatch = e.find(" caught ") != std::string::npos;
    const int who = e[e.find(isCatch ? " caught " : " freed ") + (isCatch ? 8 : 7)] - '0';
    ASSERT_GE(who, 0);
    ASSERT_LT(who, 6);
    EXPECT_NE(caught[static_cast<size_t>(who)], isCatch) << e;
    caught[static_cast<size_t>(who)] = isCatch;
  }
}

TEST(AILevelTest, ARunIsTheSameEveryTimeForTheSameSeed) {
  const Outcome first = Play(2, 99, 2.0f);
  const Outcome second = Play(2, 99, 2.0f);
  EXPECT_EQ(first.events, second.events);
  EXPECT_GE(first.catches, 1);
  const Outcome other = Play(2, 100, 2.0f);
  EXPECT_NE(first.events, other.events) << "another seed plays another game";
}

}  // namespace
}  // namespace cubby::game
