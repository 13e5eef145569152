// The frame timer on a hand-driven clock: deltas, time scale and the one-second event.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Timer.h"
#include "engine/scene/World.h"

namespace cubby::core {
namespace {

// Drives a Timer from a millisecond value set by hand, so each frame has an exact length. Start
// builds the timer and subscribes counters to its events; FrameAt then moves the clock, runs one
// Update and reports on the second event. The TimerClockTest cases instead cover the static
// Timer::time(), which reads a replaceable source, else a world's time, else the time since
// process start.
class TimerTest : public ::testing::Test {
 protected:
  // Moves the clock to ms and runs one frame; returns whether ONE_SECOND_TICK fired.
  bool FrameAt(int32_t ms) {
    now_ = ms;
    const int before = seconds_;
    timer_->Update();
    return seconds_ > before;
  }
  void Start(int32_t ms) {
    // Set before the timer is built, because the first frame's delta is measured from the clock
    // value at construction.
    now_ = ms;
    // Calling Start again replaces the timer and its subscriptions, but seconds_ and ticks_ keep
    // their counts.
    timer_ = std::make_unique<Timer>([this] { return now_; });
    timer_->ONE_SECOND_TICK += Callback<>([this] { ++seconds_; });
    timer_->TICK += Callback<>([this] { ++ticks_; });
  }

  int32_t now_ = 0;
  int seconds_ = 0;
  int ticks_ = 0;
  std::unique_ptr<Timer> timer_;
};

TEST_F(TimerTest, OneSecondTickFollowsTheClocksWholeSecondsNotThePlayStart) {
  Start(2700);  // play starts 0.7 s into a clock second
  struct Step {
    int32_t ms;
    bool fires;
  } steps[] = {
      {2900, false}, {3000, true},   // first boundary after only 0.3 s of play
      {3500, false}, {3999, false},  //
      {6500, true},                  // a 2.5 s frame crosses several boundaries, fires once
      {6600, false}, {7001, true},
  };
  for (const Step& s : steps) EXPECT_EQ(FrameAt(s.ms), s.fires) << "at " << s.ms << " ms";
  EXPECT_EQ(ticks_, 7);
}

TEST_F(TimerTest, FrameDeltasStayExactAtLongUptimeAndAcrossTheCountersWrap) {
  // 604,800,000 ms. A float holding 604800 s has steps of 0.0625 s, so a 16 ms frame would be lost
  // if the times became float seconds before subtracting.
  constexpr int32_t kWeek = 7 * 24 * 3600 * 1000;
  constexpr int32_t kMax = INT32_MAX;
  // The wrap row spans 499 ms up to INT32_MAX, 1 ms to INT32_MIN and 500 ms more, 1000 ms in all.
  // The -1 to 0 row needs seconds rounded down: -1 ms belongs to second -1, while truncating
  // division would put both times in second 0 and miss the event.
  struct Case {
    const char* what;
    int32_t start, next;
    float delta;
    bool fires;
  } cases[] = {
      {"a 16 ms frame after a week of uptime", kWeek, kWeek + 16, 0.016f, false},
      {"a frame across the wrap", kMax - 499, INT32_MIN + 500, 1.0f, true},
      {"a frame just after the wrap", INT32_MIN + 10, INT32_MIN + 27, 0.017f, false},
      {"a frame from -1 ms to 0 ms crosses a second", -1, 0, 0.001f, true},
  };
  for (const Case& c : cases) {
    Start(c.start);
    seconds_ = 0;
    EXPECT_EQ(FrameAt(c.next), c.fires) << c.what;
    EXPECT_FLOAT_EQ(timer_->DeltaTime(), c.delta) << c.what;
    EXPECT_FLOAT_EQ(timer_->UnscaladeTime(), c.delta) << c.what;
  }
}

TEST_F(TimerTest, TimeScaleScalesTimeButNotUnscaledTimeNorTheSecondEvent) {
  Start(0);
  FrameAt(500);
  EXPECT_FLOAT_EQ(timer_->DeltaTime(), 0.5f);
  timer_->TimeScale(2.0f);
  FrameAt(1000);
  EXPECT_FLOAT_EQ(timer_->DeltaTime(), 1.0f);
  // Time adds up scaled deltas: 0.5 s at scale 1 plus 0.5 s at scale 2 gives 1.5, against 1.0
  // unscaled.
  EXPECT_FLOAT_EQ(timer_->Time(), 1.5f);
  EXPECT_FLOAT_EQ(timer_->UnscaladeTime(), 1.0f);

  timer_->TimeScale(-3.0f);
  // A negative scale is stored as 0, so time can stop but not run backwards.
  EXPECT_FLOAT_EQ(timer_->TimeScale(), 0.0f);
  EXPECT_TRUE(FrameAt(2000)) << "the second event ignores the time scale";
  EXPECT_FLOAT_EQ(timer_->DeltaTime(), 0.0f);
  EXPECT_FLOAT_EQ(timer_->Time(), 1.5f) << "Time stands still at scale 0";
  EXPECT_FLOAT_EQ(timer_->UnscaladeTime(), 2.0f);
}

TEST_F(TimerTest, TickBeforeOneSecondTickAndPostTickOnLateUpdate) {
  Start(900);
  std::vector<std::string> order;
  timer_->TICK += Callback<>([&] { order.push_back("tick"); });
  timer_->ONE_SECOND_TICK += Callback<>([&] { order.push_back("second"); });
  timer_->POST_TICK += Callback<>([&] { order.push_back("post"); });
  FrameAt(1100);
  timer_->LateUpdate();
  EXPECT_EQ(order, (std::vector<std::string>{"tick", "second", "post"}));
}

TEST(TimerClockTest, EngineTimeSourceCanBeReplacedAndRestored) {
  Timer::SetEngineTimeSource([] { return 42.5f; });
  EXPECT_FLOAT_EQ(Timer::time(), 42.5f);
  Timer::SetEngineTimeSource(nullptr);
  {
    // The inner scope ends this world, so that the last check runs without one.
    World world;
    world.Tick(0.25f);
    world.Tick(0.25f);
    EXPECT_FLOAT_EQ(Timer::time(), world.time().time);
  }
  EXPECT_GE(Timer::time(), 0.0f) << "without a world: time since the process started";
}

// Code of a world reads that world's time, whichever world is current; a source still wins.
TEST(TimerClockTest, TheGivenWorldsTimeIsReadNotTheCurrentOnes) {
  World mine;
  mine.Tick(0.25f);
  mine.Tick(0.25f);
  World current;  // made last, so it is the current world
  current.Tick(0.1f);
  ASSERT_EQ(&World::Current(), &current);
  EXPECT_FLOAT_EQ(Timer::time(mine), mine.time().time);
  EXPECT_FLOAT_EQ(Timer::time(), current.time().time);
  // Were the two times equal, the checks above could not tell which world was read.
  EXPECT_NE(mine.time().time, current.time().time);
  Timer::SetEngineTimeSource([] { return 42.5f; });
  EXPECT_FLOAT_EQ(Timer::time(mine), 42.5f);
  // The source is static and would otherwise stay in force for later tests.
  Timer::SetEngineTimeSource(nullptr);
}

}  // namespace
}  // namespace cubby::core
