// Timed routines, delayed calls and the frame clock.
#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/World.h"

namespace cubby {
namespace {

struct Host : Component {};

Host* MakeHost(World& world) { return world.CreateGameObject("host")->AddComponent<Host>(); }

TEST(RoutineTest, RunsToFirstWaitAtOnceThenResumesAfterGameSeconds) {
  World world;
  Host* host = MakeHost(world);
  std::vector<int> frames;
  auto routine = [&]() -> Routine {
    frames.push_back(static_cast<int>(world.time().frameCount));
    co_await WaitSeconds{0.1f};
    frames.push_back(static_cast<int>(world.time().frameCount));
  };
  RoutineId id = host->StartRoutine(routine());
  EXPECT_NE(id, 0u);
  EXPECT_EQ(frames, (std::vector<int>{0}));
  for (int i = 0; i < 10; ++i) world.Tick(0.02f);
  // 0.1 s at 0.02 s a frame: due in the fifth frame.
  EXPECT_EQ(frames, (std::vector<int>{0, 5}));
  EXPECT_EQ(world.routines().Count(host), 0);
}

TEST(RoutineTest, GameWaitsFollowTimeScaleAndRealWaitsDoNot) {
  World world;
  Host* host = MakeHost(world);
  bool game = false, real = false;
  // Coroutine lambdas keep their captures in the lambda object: it must outlive the routine.
  auto gameWait = [&]() -> Routine {
    co_await WaitSeconds{0.5f};
    game = true;
  };
  auto realWait = [&]() -> Routine {
    co_await WaitRealSeconds{0.5f};
    real = true;
  };
  host->StartRoutine(gameWait());
  host->StartRoutine(realWait());
  world.time().timeScale = 0.0f;
  for (int i = 0; i < 30; ++i) world.Tick(0.02f);
  EXPECT_TRUE(real);
  EXPECT_FALSE(game);
  world.time().timeScale = 1.0f;
  for (int i = 0; i < 30; ++i) world.Tick(0.02f);
  EXPECT_TRUE(game);
}

TEST(RoutineTest, NextFrameAndNestedRoutinesAndWaitUntil) {
  World world;
  Host* host = MakeHost(world);
  std::vector<std::string> steps;
  bool gate = false;
  auto inner = [&]() -> Routine {
    steps.push_back("inner-start");
    co_await NextFrame{};
    steps.push_back("inner-end");
  };
  auto outer = [&]() -> Routine {
    co_await inner();
    steps.push_back("after-inner");
    co_await WaitUntil{[&] { return gate; }};
    steps.push_back("after-gate");
  };
  host->StartRoutine(outer());
  EXPECT_EQ(steps, (std::vector<std::string>{"inner-start"}));
  world.Tick(0.02f);
  EXPECT_EQ(steps, (std::vector<std::string>{"inner-start", "inner-end", "after-inner"}));
  world.Tick(0.02f);
  EXPECT_EQ(steps.size(), 3u);
  gate = true;
  world.Tick(0.02f);
  EXPECT_EQ(steps.back(), "after-gate");
}

TEST(RoutineTest, StopAllStopsEveryRoutineOfTheComponentOnly) {
  World world;
  Host* a = MakeHost(world);
  Host* b = MakeHost(world);
  int ticksA = 0, ticksB = 0;
  auto counter = [&](int& n) -> Routine {
    for (;;) {
      co_await NextFrame{};
      ++n;
    }
  };
  a->StartRoutine(counter(ticksA));
  a->StartRoutine(counter(ticksA));
  b->StartRoutine(counter(ticksB));
  world.Tick(0.02f);
  EXPECT_EQ(ticksA, 2);
  a->StopAllRoutines();
  world.Tick(0.02f);
  EXPECT_EQ(ticksA, 2);
  EXPECT_EQ(ticksB, 2);
}

TEST(RoutineTest, RoutineThatStopsItselfEndsCleanly) {
  World world;
  Host* host = MakeHost(world);
  int after = 0;
  auto selfStopping = [&]() -> Routine {
    co_await NextFrame{};
    host->StopAllRoutines();
    co_await NextFrame{};
    ++after;
  };
  host->StartRoutine(selfStopping());
  for (int i = 0; i < 3; ++i) world.Tick(0.02f);
  EXPECT_EQ(after, 0);
  EXPECT_EQ(world.routines().Count(), 0);
}

TEST(RoutineTest, DestroyAndDeactivationStopRoutines) {
  World world;
  Host* a = MakeHost(world);
  Host* b = MakeHost(world);
  struct Probe {
    int* destroyed;
    ~Probe() { ++*destroyed; }
  };
  int destroyedLocals = 0, resumed = 0;
  auto forever = [&]() -> Routine {
    Probe p{&destroyedLocals};
    for (;;) {
      co_await NextFrame{};
      ++resumed;
    }
  };
  a->StartRoutine(forever());
  b->StartRoutine(forever());
  world.Destroy(a->gameObject());
  b->gameObject()->SetActive(false);
  world.Tick(0.02f);
  EXPECT_EQ(resumed, 0);
  EXPECT_EQ(destroyedLocals, 2);
  // A routine cannot start on an inactive object.
  EXPECT_EQ(b->StartRoutine(forever()), 0u);
}

TEST(RoutineTest, FailingRoutineIsLoggedAndRemoved) {
  World world;
  Host* host = MakeHost(world);
  auto failing = []() -> Routine {
    co_await NextFrame{};
    throw std::runtime_error("bad");
  };
  host->StartRoutine(failing());
  world.Tick(0.02f);
  EXPECT_EQ(world.routines().Count(), 0);
}

TEST(DelayedCallTest, InvokeByNameCancelAndRepeat) {
  World world;
  Host* host = MakeHost(world);
  int once = 0, cancelled = 0, repeated = 0;
  host->Invoke("once", 0.1f, [&] { ++once; });
  host->Invoke("cancelled", 0.1f, [&] { ++cancelled; });
  host->InvokeRepeating("repeat", 0.0f, 0.1f, [&] { ++repeated; });
  EXPECT_TRUE(host->IsInvoking("once"));
  host->CancelInvoke("cancelled");
  EXPECT_FALSE(host->IsInvoking("cancelled"));
  for (int i = 0; i < 25; ++i) world.Tick(0.02f);  // 0.5 s
  EXPECT_EQ(once, 1);
  EXPECT_EQ(cancelled, 0);
  EXPECT_EQ(repeated, 6);  // at 0, 0.1, ..., 0.5
  EXPECT_FALSE(host->IsInvoking("once"));
  world.Destroy(host->gameObject());
  world.Tick(0.2f);
  EXPECT_EQ(repeated, 6);
}

TEST(TimeTest, ClampScaleAndFixedSteps) {
  World world;
  struct Counter : Component {
    int fixed = 0;
    float fixedDelta = 0;
    void FixedUpdate() override {
      ++fixed;
      fixedDelta = time().deltaTime;
    }
  };
  auto* c = world.CreateGameObject("c")->AddComponent<Counter>();
  world.Tick(0.1f);
  EXPECT_EQ(c->fixed, 5);
  EXPECT_FLOAT_EQ(c->fixedDelta, 0.02f);
  EXPECT_FLOAT_EQ(world.time().deltaTime, 0.1f);
  world.Tick(5.0f);  // clamped to a third of a second
  EXPECT_NEAR(world.time().unscaledDeltaTime, 1.0f / 3.0f, 1e-6);
  world.time().timeScale = 0.5f;
  world.Tick(0.1f);
  EXPECT_FLOAT_EQ(world.time().deltaTime, 0.05f);
  EXPECT_EQ(world.time().frameCount, 3);
}

}  // namespace
}  // namespace cubby
