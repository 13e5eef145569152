// Timed routines, delayed calls and the frame clock.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/scene/World.h"

namespace cubby {
namespace {

// Routines and delayed calls belong to a component, and an empty one is enough to own them.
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
  // Zero is the id returned when a routine could not be started.
  EXPECT_NE(id, 0u);
  EXPECT_EQ(frames, (std::vector<int>{0}));
  // Runs five frames past the due one, which also shows that the routine does not resume a second
  // time.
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
  // Stops game time but not real time. Thirty frames of 0.02 s make 0.6 s, past both 0.5 s waits,
  // yet only the real one ends; the game wait needs the second thirty at scale 1.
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
    // The nested routine runs as part of this one: it starts within the same StartRoutine call,
    // and when it ends the outer routine goes on in that same frame, so one Tick adds both
    // "inner-end" and "after-inner".
    co_await inner();
    steps.push_back("after-inner");
    // The condition is checked again as frames pass. The second Tick finds the gate shut and adds
    // no step; the third finds it open.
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
  // The routine keeps a reference to the int, not a copy, so the counted variables must outlive
  // it. Two routines on a share ticksA, which is why one frame takes it to 2.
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
    // Stopping does not cut the routine off in the middle of a statement. It runs on to its next
    // wait and is not resumed from there, so after stays 0.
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
  // Lives inside the coroutine as a local, so its destructor shows that a stopped routine's state
  // was really freed and not just left unresumed.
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
  // One routine loses its object and the other only has its object turned off. Both must be
  // dropped before the Tick, so resumed stays 0 while both probes are destroyed.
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
    // The exception must not get out of Tick; it ends this one routine, and the count drops to 0.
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
  // With no delay the first call comes in the first frame and the others follow every 0.1 s.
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
  // At least one more repeat would fall due within these 0.2 s if the call had outlived its
  // component.
  world.Tick(0.2f);
  EXPECT_EQ(repeated, 6);
}

TEST(TimeTest, ClampScaleAndFixedSteps) {
  World world;
  struct Counter : Component {
    int fixed = 0;
    float fixedDelta = 0;
    // While fixed steps run, deltaTime holds the step length; after the Tick it holds the frame's
    // length again. The test checks both, 0.02 here and 0.1 outside.
    void FixedUpdate() override {
      ++fixed;
      fixedDelta = time().deltaTime;
    }
  };
  auto* c = world.CreateGameObject("c")->AddComponent<Counter>();
  // A frame of 0.1 s holds five fixed steps of 0.02 s.
  world.Tick(0.1f);
  EXPECT_EQ(c->fixed, 5);
  EXPECT_FLOAT_EQ(c->fixedDelta, 0.02f);
  EXPECT_FLOAT_EQ(world.time().deltaTime, 0.1f);
  world.Tick(5.0f);  // clamped to a third of a second
  EXPECT_NEAR(world.time().unscaledDeltaTime, 1.0f / 3.0f, 1e-6);
  world.time().timeScale = 0.5f;
  // Scaling applies to the game delta: 0.1 s at half speed gives 0.05 s.
  world.Tick(0.1f);
  EXPECT_FLOAT_EQ(world.time().deltaTime, 0.05f);
  EXPECT_EQ(world.time().frameCount, 3);
}

// A routine or delayed call asked for while the component is being destroyed never runs and
// nothing of it is left to resume once the component is freed.
TEST(RoutineTest, NothingStartsFromTheCallsOfADestroy) {
  struct Late : Component {
    int* ran = nullptr;
    const char* when = "";
    // Calling this runs nothing yet; the body begins when StartRoutine accepts it. The increment
    // ahead of the wait therefore catches a routine that was wrongly started even if it was not
    // resumed.
    Routine Body() {
      ++*ran;
      co_await NextFrame{};
      ++*ran;
    }
    void Ask(const char* now) {
      if (std::string(now) != when) return;
      StartRoutine(Body());
      // Captures a copy of the pointer to the test's counter instead of this, so a call that did
      // run late would be counted without touching the freed component.
      Invoke("later", 0.0f, [r = ran] { ++*r; });
    }
    void OnDisable() override { Ask("OnDisable"); }
    void OnDestroy() override { Ask("OnDestroy"); }
  };
  // Covers four cases: asking from OnDisable or from OnDestroy, with either the whole object or
  // just the component destroyed.
  for (const char* when : {"OnDisable", "OnDestroy"}) {
    for (bool wholeObject : {true, false}) {
      SCOPED_TRACE(std::string(when) + (wholeObject ? " of the object" : " of the component"));
      World world;
      int ran = 0;
      auto* late = world.CreateGameObject("late")->AddComponent<Late>();
      late->ran = &ran;
      late->when = when;
      if (wholeObject)
        world.Destroy(late->gameObject());
      else
        world.Destroy(late);
      for (int i = 0; i < 3; ++i) world.Tick(0.02f);
      EXPECT_EQ(ran, 0);
      EXPECT_EQ(world.routines().Count(), 0);
    }
  }
}

TEST(RoutineTest, RoutineThatDestroysItsOwnObjectRunsOnToItsWait) {
  World world;
  Host* host = MakeHost(world);
  Ref<GameObject> ref(host->gameObject());
  bool reachedWait = false;
  auto suicide = [&]() -> Routine {
    // Outside a frame a destroy normally happens at once, but here the caller is a routine of that
    // same object. The object must stay readable until the routine waits, and be gone by the time
    // StartRoutine returns.
    host->world().Destroy(host->gameObject());
    reachedWait = host->gameObject() != nullptr;  // not freed while the routine runs
    co_await NextFrame{};
    // Reached only if the routine were resumed after its object is gone; the check after the Tick
    // would then fail.
    reachedWait = false;
  };
  host->StartRoutine(suicide());
  EXPECT_TRUE(reachedWait);
  EXPECT_FALSE(ref);
  world.Tick(0.02f);
  EXPECT_TRUE(reachedWait);
  EXPECT_EQ(world.routines().Count(), 0);
}

TEST(RoutineTest, WaitUntilConditionThatThrowsOrStopsItsRoutineEndsOnlyThatRoutine) {
  World world;
  Host* host = MakeHost(world);
  Host* other = MakeHost(world);
  Ref<Host> otherRef(other);
  int after = 0, otherTicks = 0;
  auto throwing = [&]() -> Routine {
    co_await WaitUntil{[]() -> bool { throw std::runtime_error("bad condition"); }};
    ++after;
  };
  auto stopping = [&]() -> Routine {
    co_await WaitUntil{[&] {
      // The condition stops the routine that is waiting on it and then answers true. The stop
      // wins, so the line after the wait is not reached.
      host->StopAllRoutines();
      return true;
    }};
    ++after;
  };
  auto destroying = [&]() -> Routine {
    co_await WaitUntil{[&] {
      // Destroys an object that does not own this routine, so the routine itself goes on and is
      // the one counted in after.
      world.Destroy(other->gameObject());
      return true;
    }};
    ++after;
  };
  auto counting = [&]() -> Routine {
    for (;;) {
      co_await NextFrame{};
      ++otherTicks;
    }
  };
  host->StartRoutine(throwing());
  host->StartRoutine(stopping());
  // Runs on a host of its own as a witness: it must get its turn in all three frames whatever the
  // other conditions do.
  MakeHost(world)->StartRoutine(counting());
  Host* third = MakeHost(world);
  third->StartRoutine(destroying());
  for (int i = 0; i < 3; ++i) world.Tick(0.02f);
  EXPECT_EQ(after, 1);  // only the routine whose condition destroyed something else went on
  EXPECT_EQ(otherTicks, 3);
  EXPECT_FALSE(otherRef);
  // The frame loop is whole again: a destroy outside a frame happens at once.
  world.Destroy(third->gameObject());
  // Four hosts were made; other and third are gone, which leaves host and the counting one.
  EXPECT_EQ(world.ObjectCount(), 2u);
}

TEST(RoutineTest, NestedChildThatThrowsIsCaughtByTheParentOrEndsTheRoutine) {
  World world;
  Host* host = MakeHost(world);
  std::vector<std::string> steps;
  auto child = [&]() -> Routine {
    co_await NextFrame{};
    throw std::runtime_error("child failed");
  };
  auto catching = [&]() -> Routine {
    try {
      // An exception from a nested routine comes out at the parent's co_await, even though it was
      // thrown a frame later, so an ordinary try block can handle it.
      co_await child();
    } catch (const std::exception& e) {
      steps.push_back(std::string("caught ") + e.what());
    }
    co_await NextFrame{};
    steps.push_back("went on");
  };
  auto uncaught = [&]() -> Routine {
    // With no handler here the exception ends the whole routine, and "never" is not recorded.
    co_await child();
    steps.push_back("never");
  };
  host->StartRoutine(catching());
  host->StartRoutine(uncaught());
  for (int i = 0; i < 4; ++i) world.Tick(0.02f);
  EXPECT_EQ(steps, (std::vector<std::string>{"caught child failed", "went on"}));
  EXPECT_EQ(world.routines().Count(), 0);
}

TEST(RoutineTest, StoppingAFinishedOrUnknownIdLeavesOthersRunning) {
  World world;
  Host* host = MakeHost(world);
  int ticks = 0;
  auto once = [&]() -> Routine { co_await NextFrame{}; };
  auto forever = [&]() -> Routine {
    for (;;) {
      co_await NextFrame{};
      ++ticks;
    }
  };
  RoutineId done = host->StartRoutine(once());
  host->StartRoutine(forever());
  world.Tick(0.02f);
  // This id belongs to a routine that ended in the first frame. Neither it, nor 0, nor an id that
  // was not handed out may match the routine still running, whose count goes on to 2.
  host->StopRoutine(done);
  host->StopRoutine(0);
  host->StopRoutine(987654);
  world.Tick(0.02f);
  EXPECT_EQ(ticks, 2);
}

TEST(RoutineTest, RoutinesOfAReactivatedObjectStayStoppedAndNewOnesRun) {
  World world;
  Host* host = MakeHost(world);
  int oldTicks = 0, newTicks = 0;
  auto counter = [&](int& n) -> Routine {
    for (;;) {
      co_await NextFrame{};
      ++n;
    }
  };
  host->StartRoutine(counter(oldTicks));
  // Deactivation ends routines instead of pausing them. Turning the object back on does not revive
  // the old counter, but new routines are accepted.
  host->gameObject()->SetActive(false);
  host->gameObject()->SetActive(true);
  host->StartRoutine(counter(newTicks));
  for (int i = 0; i < 2; ++i) world.Tick(0.02f);
  EXPECT_EQ(oldTicks, 0);
  EXPECT_EQ(newTicks, 2);
}

TEST(DelayedCallTest, CallsScheduledOrCancelledFromInsideACall) {
  World world;
  Host* host = MakeHost(world);
  std::vector<int> frames;
  auto frame = [&] { frames.push_back(static_cast<int>(world.time().frameCount)); };
  // Rescheduling itself with no delay runs the next frame, not again in this pass.
  std::function<void()> again = [&] {
    frame();
    if (frames.size() < 3) host->Invoke("again", 0.0f, again);
  };
  host->Invoke("again", 0.0f, again);
  world.Tick(0.02f);
  world.Tick(0.02f);
  world.Tick(0.02f);
  // The third call did not reschedule, so this fourth frame must add nothing.
  world.Tick(0.02f);
  EXPECT_EQ(frames, (std::vector<int>{1, 2, 3}));
  int repeats = 0;
  host->InvokeRepeating("self-cancel", 0.0f, 0.02f, [&] {
    ++repeats;
    // Cancels the repeat from inside its own call, so the next turn must not be scheduled once
    // this one returns.
    host->CancelInvoke("self-cancel");
  });
  for (int i = 0; i < 3; ++i) world.Tick(0.02f);
  EXPECT_EQ(repeats, 1);
  EXPECT_FALSE(host->IsInvoking());
}

TEST(DelayedCallTest, RepeatingCallKeepsItsRateLateInALongSession) {
  World world;
  Host* host = MakeHost(world);
  world.time().fixedDeltaTime = 0;  // no physics steps: only the clock matters here
  // At this scale each frame of a third of a second moves game time by 100 s, so about a thousand
  // frames reach 100000 s. Floats are 1/128 s apart there, so a clock kept in a float would round
  // each 0.02 s step to about 0.0234 s and the repeats would come too fast.
  world.time().timeScale = 300.0f;
  while (world.preciseTime() < 100000.0) world.Tick(1.0f / 3.0f);
  world.time().timeScale = 1.0f;
  int calls = 0;
  host->InvokeRepeating("tick", 0.1f, 0.1f, [&] { ++calls; });
  // The first call is due after 0.1 s and the rest at the same spacing, which makes 100 in 10 s.
  for (int i = 0; i < 500; ++i) world.Tick(0.02f);  // 10 s
  EXPECT_EQ(calls, 100);
}

TEST(TimeTest, BadFrameTimesAndScalesCountAsZero) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    // A negative or NaN frame time counts as 0 and an infinite one is clamped to a third of a
    // second. A bad scale zeroes only the game delta and leaves the unscaled one at 0.1.
    float dt, scale, wantUnscaled, wantDelta;
  };
  const std::vector<Case> cases = {
      {-0.5f, 1.0f, 0.0f, 0.0f}, {nan, 1.0f, 0.0f, 0.0f}, {inf, 1.0f, 1.0f / 3, 1.0f / 3},
      {0.1f, -2.0f, 0.1f, 0.0f}, {0.1f, nan, 0.1f, 0.0f}, {0.1f, 2.0f, 0.1f, 0.2f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "dt " << c.dt << " scale " << c.scale);
    World world;
    world.time().timeScale = c.scale;
    world.Tick(c.dt);
    EXPECT_FLOAT_EQ(world.time().unscaledDeltaTime, c.wantUnscaled);
    EXPECT_FLOAT_EQ(world.time().deltaTime, c.wantDelta);
    // A NaN added to the running clock would stay in it for good, so the total is checked as well
    // as the deltas.
    EXPECT_FALSE(std::isnan(world.time().time));
    EXPECT_GE(world.time().time, 0.0f);
  }
}

TEST(TimeTest, FixedStepsTrackGameTimeOverALongRun) {
  World world;
  struct Counter : Component {
    int64_t fixed = 0;
    void FixedUpdate() override { ++fixed; }
  };
  auto* c = world.CreateGameObject("c")->AddComponent<Counter>();
  // Frames of 1/60 s do not divide evenly into 0.02 s steps, so the remainder has to carry over
  // from frame to frame. Some 3333 s of play owe about 166667 steps, and losing even a little each
  // frame would miss the tolerance of one step.
  for (int i = 0; i < 200000; ++i) world.Tick(1.0f / 60.0f);
  // Worked out from the world's own clock and step length, so float rounding in either is the same
  // on both sides of the comparison.
  const double expected = world.preciseTime() / static_cast<double>(world.time().fixedDeltaTime);
  EXPECT_NEAR(static_cast<double>(c->fixed), expected, 1.0);
}

}  // namespace
}  // namespace cubby
