// Tween playback in a World ticked at a fixed step: timing, delay, loops, kill semantics,
// destroyed targets, time scale, rotations and callbacks.
#include <gtest/gtest.h>

#include <vector>

#include "engine/log/Log.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweens.h"

namespace cubby {
namespace {

// Plays tweens in a real World ticked by Step, 0.25 s a frame unless a test gives another step,
// and checks values and callback counts at known times. Setters chain on the handle before the
// first tick, and the world's TweenSystem then advances the tweens. Linear ease is set where a
// test wants simple fractions; otherwise the default ease applies. The world is declared before
// the object and its transform, as their initialisers use it.
class TweenTest : public ::testing::Test {
 protected:
  void SetUp() override { Log::SetStderrLevel(LogLevel::Error); }
  void Step(int frames = 1, float dt = 0.25f) {
    for (int i = 0; i < frames; ++i) world.Tick(dt);
  }
  TweenSystem& manager() { return world.Service<TweenSystem>(); }

  World world;
  GameObject* go = world.CreateGameObject("target");
  Transform* t = go->transform();
};

TEST_F(TweenTest, MoveReachesTheTargetAtItsDurationAndCompletesOnce) {
  int completed = 0, updates = 0;
  Tweens::Move(t, {4, 0, 0}, 1.0f)
      .SetEase(Ease::Linear)
      .OnUpdate([&] { ++updates; })
      .OnComplete([&] { ++completed; });
  std::vector<float> xs;
  for (int i = 0; i < 5; ++i) {
    Step();
    xs.push_back(t->position().x);
  }
  // Four units in 1 s make one unit a step. The tween ends on the fourth step, so the fifth
  // neither moves the target nor calls OnUpdate.
  EXPECT_EQ(xs, (std::vector<float>{1, 2, 3, 4, 4}));
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(updates, 4);
  EXPECT_FALSE(Tweens::IsTweening(t));
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
  float v = -1;
  TweenHandle h = Tweens::Value(0.0f, 1.0f, 1.0f, [&](float x) { v = x; });
  Step(2);  // half way
  // OutQuad at the middle is 1 - 0.5^2 = 0.75; a linear default would give 0.5.
  EXPECT_NEAR(v, 0.75f, 1e-5f);
  EXPECT_TRUE(h.IsActive());
}

TEST_F(TweenTest, DelayWaitsBeforeReadingTheStartValue) {
  int started = 0;
  Tweens::LocalMove(t, {10, 0, 0}, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f).OnStart([&] {
    ++started;
  });
  Step();
  EXPECT_EQ(started, 0);
  t->SetLocalPosition({6, 0, 0});  // moved during the delay: the tween starts from here
  // At 0.5 s the delay has just run out: the tween starts and reads 6 as its start value but has
  // not moved yet. Half way it is at 6 + (10 - 6) / 2 = 8.
  Step();
  EXPECT_EQ(started, 1);
  EXPECT_FLOAT_EQ(t->localPosition().x, 6.0f);
  Step(2);
  EXPECT_FLOAT_EQ(t->localPosition().x, 8.0f);
  Step(2);
  EXPECT_FLOAT_EQ(t->localPosition().x, 10.0f);
  EXPECT_EQ(started, 1);
  EXPECT_FALSE(Tweens::IsTweening(t));
}

// Each loop takes two steps. At an inner boundary Restart already shows the next loop's start, 0,
// while the last loop stays at its end, 10. Yoyo turns at 10, so an even number of loops ends back
// at 0. Incremental adds the range each time, so its second loop runs from 10 to 20.
TEST_F(TweenTest, LoopTypes) {
  struct Case {
    const char* name;
    int loops;
    LoopType type;
    std::vector<float> values;  // at every 0.25 s of a 0.5 s tween from 0 to 10
    int completeAtFrame;        // 1-based; 0 = not within the samples
  } cases[] = {
      {"restart x2", 2, LoopType::Restart, {5, 0, 5, 10, 10}, 4},
      {"yoyo x2", 2, LoopType::Yoyo, {5, 10, 5, 0, 0}, 4},
      {"yoyo x3", 3, LoopType::Yoyo, {5, 10, 5, 0, 5, 10}, 6},
      {"incremental x2", 2, LoopType::Incremental, {5, 10, 15, 20, 20}, 4},
      {"endless restart", -1, LoopType::Restart, {5, 0, 5, 0, 5, 0, 5, 0}, 0},
      {"endless yoyo", -1, LoopType::Yoyo, {5, 10, 5, 0, 5, 10, 5, 0}, 0},
  };
  for (const Case& c : cases) {
    float v = -1;
    int completed = 0, completeFrame = 0;
    TweenHandle h = Tweens::Value(0.0f, 10.0f, 0.5f, [&](float x) { v = x; })
                        .SetEase(Ease::Linear)
                        .SetLoops(c.loops, c.type);
    h.OnComplete([&] { ++completed; });
    for (size_t i = 0; i < c.values.size(); ++i) {
      Step();
      // Keeps the first frame that saw a completion; two loops of 0.5 s end on step 4.
      if (completed && !completeFrame) completeFrame = static_cast<int>(i) + 1;
      EXPECT_NEAR(v, c.values[i], 1e-4f) << c.name << " frame " << i + 1;
    }
    EXPECT_EQ(completed, c.completeAtFrame ? 1 : 0) << c.name;
    EXPECT_EQ(completeFrame, c.completeAtFrame) << c.name;
    EXPECT_EQ(h.IsActive(), c.completeAtFrame == 0) << c.name;
    // Endless tweens would otherwise play on into the next case and write through references to
    // this iteration's locals.
    h.Kill();
  }
}

TEST_F(TweenTest, DelayCountsBeforeTheFirstLoopOnly) {
  int completed = 0;
  Tweens::Value(0.0f, 1.0f, 1.0f, nullptr).SetDelay(1.0f).SetLoops(2).OnComplete([&] {
    ++completed;
  });
  // One delay of 1 s and two loops of 1 s end at 3 s. A delay repeated for the second loop would
  // move the end to 4 s.
  Step(11);  // 2.75 s
  EXPECT_EQ(completed, 0);
  Step();  // 3 s = delay + two loops
  EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, KillWithAndWithoutCompleting) {
  struct Case {
    bool complete;
    float expectedX;
    int expectedCompletes;
  } cases[] = {{false, 1.0f, 0}, {true, 4.0f, 1}};
  for (const Case& c : cases) {
    // The transform is shared by both cases, and the first leaves it at 1.
    t->SetPosition({});
    int completes = 0, kills = 0;
    Tweens::Move(t, {4, 0, 0}, 1.0f)
        .SetEase(Ease::Linear)
        .OnComplete([&] { ++completes; })
        .OnKill([&] { ++kills; });
    Transform* other = world.CreateGameObject("other")->transform();
    TweenHandle untouched = Tweens::Move(other, {1, 0, 0}, 1.0f);
    Step();
    EXPECT_TRUE(Tweens::IsTweening(t));
    // Returns the number of tweens killed: only the one on this target, not the one on the other.
    EXPECT_EQ(Tweens::Kill(t, c.complete), 1);
    EXPECT_FALSE(Tweens::IsTweening(t));
    EXPECT_FLOAT_EQ(t->position().x, c.expectedX);
    // Two seconds, longer than either tween, so a killed tween that still played would show and
    // the other one has time to end.
    Step(8);
    EXPECT_FLOAT_EQ(t->position().x, c.expectedX) << "a killed tween must not move";
    EXPECT_EQ(completes, c.expectedCompletes);
    // OnKill fires once whether or not the tween is completed first.
    EXPECT_EQ(kills, 1);
    EXPECT_TRUE(Tweens::IsTweening(other) || !untouched.IsActive());
    EXPECT_FALSE(untouched.IsActive()) << "the other target's tween ran to its end";
  }
}

TEST_F(TweenTest, CompletingATweenStillInItsDelayJumpsToTheEnd) {
  t->SetLocalScale({2, 2, 2});
  int starts = 0, completes = 0;
  // Only 0.25 s of the 5 s delay has passed when the tween is killed. Completing must still run
  // OnStart and OnComplete once each and set the final scale.
  Tweens::Scale(t, 1.0f, 0.35f).SetDelay(5).OnStart([&] { ++starts; }).OnComplete([&] {
    ++completes;
  });
  Step();
  Tweens::Kill(t, true);
  EXPECT_EQ(t->localScale(), Vec3::One());
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, CompletingAnEndlessTweenGoesToItsEndValue) {
  float v = 0;
  int completes = 0;
  TweenHandle h = Tweens::Value(0.0f, 10.0f, 1.0f, [&](float x) { v = x; })
                      .SetLoops(-1, LoopType::Yoyo)
                      .OnComplete([&] { ++completes; });
  // At 1.75 s the yoyo is on its way back towards 0, yet completing must land on the end value 10.
  Step(7);
  h.Complete();
  EXPECT_FLOAT_EQ(v, 10.0f);
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenTest, KillAllAndKillById) {
  int kills = 0;
  auto count = [&] { ++kills; };
  Tweens::Value(0.0f, 1.0f, 1.0f, nullptr).SetId("screen").OnKill(count);
  Tweens::Value(0.0f, 1.0f, 1.0f, nullptr).SetId("screen").OnKill(count);
  TweenHandle keep = Tweens::Value(0.0f, 1.0f, 1.0f, nullptr).SetId("hud").OnKill(count);
  EXPECT_EQ(Tweens::KillById("screen"), 2);
  EXPECT_TRUE(keep.IsActive());
  // Only the "hud" tween is left after KillById, hence one; OnKill has then fired three times in
  // all.
  EXPECT_EQ(Tweens::KillAll(), 1);
  EXPECT_EQ(kills, 3);
  EXPECT_EQ(manager().ActiveCount(), 0);
}

TEST_F(TweenTest, ATweenDiesSilentlyWithItsTarget) {
  int calls = 0;
  TweenHandle h = Tweens::Move(t, {4, 0, 0}, 1.0f)
                      .OnUpdate([&] { ++calls; })
                      .OnComplete([&] { ++calls; })
                      .OnKill([&] { ++calls; });
  struct Owner : Component {};
  Owner* owner = world.CreateGameObject("owner")->AddComponent<Owner>();
  float v = 0;
  // A Value tween has no object of its own, so the link ties its life to the owner component.
  TweenHandle linked = Tweens::Value(0.0f, 1.0f, 1.0f, [&](float x) { v = x; }).SetLink(owner);
  Step();
  // The step above already ran OnUpdate once. From here no callback may fire, OnKill included,
  // because the target is gone.
  calls = 0;
  float before = v;
  world.Destroy(go);
  world.Destroy(owner->gameObject());
  Step(8);
  EXPECT_EQ(calls, 0);
  EXPECT_FLOAT_EQ(v, before);
  EXPECT_FALSE(h.IsActive());
  EXPECT_FALSE(linked.IsActive());
  EXPECT_EQ(manager().ActiveCount(), 0);
}

TEST_F(TweenTest, IndependentUpdateIgnoresTimeScale) {
  // A scale of 0 freezes tweens on game time, while SetUpdate(true) follows unscaled time and
  // reaches 0.5 after two steps.
  world.time().timeScale = 0.0f;
  float scaled = 0, unscaled = 0;
  Tweens::Value(0.0f, 1.0f, 1.0f, [&](float x) { scaled = x; }).SetEase(Ease::Linear);
  Tweens::Value(0.0f, 1.0f, 1.0f, [&](float x) { unscaled = x; })
      .SetEase(Ease::Linear)
      .SetUpdate(true);
  Step(2);
  EXPECT_FLOAT_EQ(scaled, 0.0f);
  EXPECT_FLOAT_EQ(unscaled, 0.5f);
  world.time().timeScale = 2.0f;
  // At double speed this step adds 0.25 * 2 = 0.5 to the scaled tween and a plain 0.25 to the
  // other.
  Step();
  EXPECT_FLOAT_EQ(scaled, 0.5f);
  EXPECT_FLOAT_EQ(unscaled, 0.75f);
}

TEST_F(TweenTest, PauseHoldsTheTween) {
  float v = 0;
  TweenHandle h = Tweens::Value(0.0f, 1.0f, 1.0f, [&](float x) { v = x; }).SetEase(Ease::Linear);
  Step();
  h.Pause();
  // The three paused steps must not count: after Play the value goes on from 0.25 to 0.5.
  Step(3);
  EXPECT_FLOAT_EQ(v, 0.25f);
  EXPECT_FALSE(h.IsPlaying());
  h.Play();
  Step();
  EXPECT_FLOAT_EQ(v, 0.5f);
}

TEST_F(TweenTest, RelativeAndZeroDuration) {
  t->SetLocalPosition({1, 2, 3});
  // The given vector is an offset, so x ends at 1 + 1 = 2 while y and z stay.
  Tweens::LocalMove(t, {1, 0, 0}, 1.0f).SetRelative();
  Step(4);
  EXPECT_EQ(t->localPosition(), (Vec3{2, 2, 3}));

  int completes = 0;
  // With no duration the tween still waits for the next tick, then sets its end value and
  // completes once.
  Tweens::Scale(t, 3.0f, 0.0f).OnComplete([&] { ++completes; });
  Step();
  EXPECT_EQ(t->localScale(), (Vec3{3, 3, 3}));
  EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, EulerRotationTakesTheShortWayRound) {
  t->SetEulerAngles({0, 350, 0});
  Tweens::Rotate(t, Vec3{0, 10, 0}, 1.0f).SetEase(Ease::Linear);
  Step(2);
  // From 350 to 10 the short way is 20 degrees through 360, so half way is no rotation at all; the
  // long way would be at 180.
  EXPECT_NEAR(Quat::Angle(t->rotation(), Quat::Identity()), 0.0f, 0.05f);
  Step(2);
  EXPECT_NEAR(Quat::Angle(t->rotation(), Quat::Euler(0, 10, 0)), 0.0f, 0.05f);
}

TEST_F(TweenTest, CurveEasedRotationSwingsPastZero) {
  // z = 90 * curve(t / 1.7), repeated from the start forever.
  AnimationCurve swing({{0, 0, 0, 0}, {0.5f, -1, 0, 0}, {1, 1, 0, 0}});
  TweenHandle h =
      Tweens::LocalRotate(t, Vec3{0, 0, 90}, 1.7f).SetEase(swing).SetLoops(-1, LoopType::Restart);
  auto signedZ = [&] {
    // Brings angles above 180 into the negative range, so 270 reads as -90 and can be compared
    // with the curve.
    float a = t->localEulerAngles().z;
    return a > 180 ? a - 360 : a;
  };
  // An eighth of the loop, so four steps land on the curve's key at 0.5, value -1, which gives -90
  // degrees.
  const float dt = 1.7f / 8;
  Step(4, dt);
  EXPECT_NEAR(signedZ(), -90.0f, 0.05f);
  Step(1, dt);
  // 0.625 is a quarter of the way through the rise from -1 to 1: -1 + 2 * 0.15625 = -0.6875, about
  // -61.9 degrees.
  EXPECT_NEAR(signedZ(), 90.0f * swing.Evaluate(0.625f), 0.05f);
  Step(3, dt);  // 1.7 s: the next loop starts again at 0
  EXPECT_NEAR(signedZ(), 0.0f, 0.05f);
  EXPECT_TRUE(h.IsActive());
}

TEST_F(TweenTest, QuaternionRotationFollowsTheShorterArc) {
  Quat to = Quat::AngleAxis(120, Vec3::Up());
  Tweens::LocalRotate(t, to, 1.0f).SetEase(Ease::Linear);
  Step(2);
  // Half of the 120 degree arc about the same axis.
  EXPECT_NEAR(Quat::Angle(t->localRotation(), Quat::AngleAxis(60, Vec3::Up())), 0.0f, 0.05f);
  Step(2);
  EXPECT_NEAR(Quat::Angle(t->localRotation(), to), 0.0f, 0.05f);
}

TEST_F(TweenTest, PunchScaleReturnsToTheStart) {
  t->SetLocalScale({1, 1, 1});
  float largest = 1;
  Tweens::PunchScale(t, {0.2f, 0.2f, 0.2f}, 0.5f, 4).OnUpdate([&] {
    largest = std::max(largest, t->localScale().x);
  });
  // Ten steps of 0.05 s cover the 0.5 s punch. The final scale is compared exactly, so the last
  // frame must restore the start value and not just come near it.
  Step(10, 0.05f);
  EXPECT_GT(largest, 1.05f);
  EXPECT_EQ(t->localScale(), Vec3::One());
}

TEST_F(TweenTest, ShakeScaleSwingsByVibratoFadesOutAndEndsAtTheStart) {
  struct Case {
    int vibrato;
    float randomness;
    bool fadeOut;
  } cases[] = {{10, 90, true}, {4, 0, false}, {20, 180, true}};
  for (const Case& c : cases) {
    t->SetLocalScale({1, 1, 1});
    // The shake draws random directions; a fixed seed makes each case give the same swings on each
    // run.
    Random::Global().Seed(7);
    std::vector<float> deviation;  // distance from the start, sampled every 0.01 s
    Tweens::ShakeScale(t, 1.0f, 0.5f, c.vibrato, c.randomness, c.fadeOut).OnUpdate([&] {
      deviation.push_back(Vec3::Distance(t->localScale(), Vec3::One()));
    });
    // 1.1 s, a little past the end, so the return to the start is certain to have happened.
    Step(110, 0.01f);
    // Enough samples for the windows below, the first 30 and the last 25, to stay in range and
    // apart.
    ASSERT_GE(deviation.size(), 90u);
    EXPECT_EQ(t->localScale(), Vec3::One()) << c.vibrato;
    // Swings turn back: count the times the distance stops growing and falls again (a swing
    // turned up to 180 degrees may run on past the start, so that case only bounds the count).
    int turns = 0;
    // The ends are skipped because each sample is compared with both neighbours. A strict rise
    // before and no rise after count a flat top once.
    for (size_t i = 1; i + 1 < deviation.size(); ++i)
      if (deviation[i] > deviation[i - 1] && deviation[i] >= deviation[i + 1]) ++turns;
    EXPECT_LE(turns, c.vibrato + 1) << c.vibrato;
    // With vibrato 10 the count must lie between 9 and 11; with vibrato 20 and randomness 180,
    // between 10 and 21.
    EXPECT_GE(turns, c.randomness < 180 ? c.vibrato - 1 : c.vibrato / 2) << c.vibrato;
    float early = *std::max_element(deviation.begin(), deviation.begin() + 30);
    // The last quarter of the shake: with fading its peak must fall below 45% of the early peak,
    // without fading it must stay above 70%.
    float late = *std::max_element(deviation.end() - 25, deviation.end());
    EXPECT_GT(early, 0.3f);  // about the strength, per axis
    if (c.fadeOut) {
      EXPECT_LT(late, early * 0.45f) << c.vibrato;
    } else {
      EXPECT_GT(late, early * 0.7f) << c.vibrato;
    }
  }
}

TEST_F(TweenTest, FadeIsFoundByItsComponent) {
  struct Group : Component, IFadeable {
    float a = 1;
    float alpha() const override { return a; }
    void SetAlpha(float v) override { a = v; }
  };
  Group* g = go->AddComponent<Group>();
  Tweens::Fade(g, 0.0f, 1.0f).SetEase(Ease::Linear);
  Step(2);
  EXPECT_FLOAT_EQ(g->a, 0.5f);
  EXPECT_TRUE(Tweens::IsTweening(g));
  // Group has two bases, so this cast can yield a different address from the Component pointer.
  // Both must find the same tween.
  EXPECT_TRUE(Tweens::IsTweening(static_cast<IFadeable*>(g)));
  // Killed through the component and completed, so alpha jumps from 0.5 to its end value, 0.
  EXPECT_EQ(Tweens::Kill(static_cast<Component*>(g), true), 1);
  EXPECT_FLOAT_EQ(g->a, 0.0f);
}

TEST_F(TweenTest, FieldTweensAreGroupedUnderAndDieWithTheirOwner) {
  struct Rect : Component {
    Vec2 anchored{};
    float alpha = 1;
  };
  Rect* r = go->AddComponent<Rect>();
  // The tween writes through a raw pointer into the component, so the owner passed first decides
  // how it is found and when it must stop.
  Tweens::AnchorPos(r, &r->anchored, {100, -50}, 1.0f).SetEase(Ease::Linear);
  Tweens::Fade(r, &r->alpha, 0.0f, 1.0f).SetEase(Ease::Linear);
  Step(2);
  EXPECT_EQ(r->anchored, (Vec2{50, -25}));
  EXPECT_FLOAT_EQ(r->alpha, 0.5f);
  EXPECT_TRUE(Tweens::IsTweening(r));
  world.Destroy(go);
  Step(4);  // the fields' memory is gone: the tweens must not write to it
  EXPECT_EQ(manager().ActiveCount(), 0);
}

TEST_F(TweenTest, CallbacksMayKillAndStartTweens) {
  float first = 0, second = 0;
  Tweens::Value(0.0f, 1.0f, 0.5f, [&](float x) { first = x; })
      .SetEase(Ease::Linear)
      .OnComplete([&] {
        Tweens::Value(0.0f, 1.0f, 0.5f, [&](float x) { second = x; }).SetEase(Ease::Linear);
      });
  // Declared first and captured by reference, so the callback sees the handle assigned in the
  // statement below.
  TweenHandle self;
  int updates = 0;
  self = Tweens::Value(0.0f, 1.0f, 5.0f, nullptr).OnUpdate([&] {
    // The tween kills itself inside its own update, on the second call of a 5 s tween; the counter
    // must then stay at 2.
    if (++updates == 2) self.Kill();
  });
  Step(2);
  EXPECT_FLOAT_EQ(first, 1.0f);
  EXPECT_FLOAT_EQ(second, 0.0f) << "a tween started in a callback plays from the next update";
  Step();
  EXPECT_FLOAT_EQ(second, 0.5f);
  Step(3);
  EXPECT_EQ(updates, 2);
  EXPECT_EQ(manager().ActiveCount(), 0);
}

TEST_F(TweenTest, NullTargetsAndEndedHandlesAreHarmless) {
  int before = Log::Count(LogLevel::Warning);
  // A null target gives one warning and an inactive handle, on which the chained setters do
  // nothing.
  TweenHandle h = Tweens::Move(nullptr, {1, 1, 1}, 1.0f).SetEase(Ease::InBack).OnComplete([] {});
  EXPECT_FALSE(h.IsActive());
  EXPECT_EQ(Log::Count(LogLevel::Warning) - before, 1);
  TweenHandle none;
  // A handle that never had a tween accepts setters and Kill as well.
  none.SetLoops(3).Kill(true);
  EXPECT_EQ(Tweens::Kill(static_cast<Transform*>(nullptr)), 0);
}

}  // namespace
}  // namespace cubby
