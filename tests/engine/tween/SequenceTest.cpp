// Sequences: placement of appended, joined and inserted tweens, intervals, callbacks, loops.
#include <gtest/gtest.h>

#include <string>

#include "engine/log/Log.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweens.h"

namespace cubby {
namespace {

// Builds sequences through Tweens and plays them in a World ticked by Step, checking positions,
// values and callback order at known times. The default step of 0.25 s is exact in binary, so
// times add up without drift and many results can be compared exactly. The world is declared
// before the transform because the transform's initialiser uses it.
class SequenceTest : public ::testing::Test {
 protected:
  void SetUp() override { Log::SetStderrLevel(LogLevel::Error); }
  void Step(int frames = 1, float dt = 0.25f) {
    for (int i = 0; i < frames; ++i) world.Tick(dt);
  }
  World world;
  Transform* t = world.CreateGameObject("panel")->transform();
};

TEST_F(SequenceTest, AppendJoinIntervalAndCallbacks) {
  std::string log;
  float alpha = 0;
  SequenceHandle s = Tweens::NewSequence();
  s.Append(Tweens::LocalMove(t, {2, 0, 0}, 1.0f).SetEase(Ease::Linear))
      .Join(Tweens::Value(0.0f, 1.0f, 0.5f, [&](float a) { alpha = a; }).SetEase(Ease::Linear))
      .AppendInterval(0.5f)
      .AppendCallback([&] { log += "c"; })
      .Append(Tweens::LocalMove(t, {2, 4, 0}, 1.0f).SetEase(Ease::Linear));
  s.OnComplete([&] { log += "done"; });
  // The move takes 0 to 1 s with the joined value beside it from 0 to 0.5, the interval runs to
  // 1.5, the callback sits there, and the second move ends at 2.5.
  EXPECT_EQ(s.get()->duration(), 2.5f);
  EXPECT_EQ(world.Service<TweenSystem>().ActiveCount(), 1) << "children belong to the sequence";

  Step(2);  // 0.5 s
  EXPECT_FLOAT_EQ(t->localPosition().x, 1.0f);
  EXPECT_FLOAT_EQ(alpha, 1.0f);
  Step(3);  // 1.25 s: in the interval
  EXPECT_EQ(t->localPosition(), (Vec3{2, 0, 0}));
  EXPECT_EQ(log, "");
  Step(1);  // 1.5 s: callback, second move starts from where the first ended
  EXPECT_EQ(log, "c");
  Step(2);  // 2 s
  EXPECT_FLOAT_EQ(t->localPosition().y, 2.0f);
  Step(2);
  EXPECT_EQ(t->localPosition(), (Vec3{2, 4, 0}));
  EXPECT_EQ(log, "cdone");
  EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, RestartLoopsReplayFromTheStartAndRefireCallbacks) {
  int calls = 0;
  float v = -1;
  SequenceHandle s = Tweens::NewSequence();
  // The callback sits at time 0 of the timeline, so it fires once at the start of each of the
  // three loops.
  s.AppendCallback([&] {
     ++calls;
   }).Append(Tweens::Value(0.0f, 10.0f, 1.0f, [&](float x) { v = x; }).SetEase(Ease::Linear));
  s.SetLoops(3);
  Step(2);
  EXPECT_FLOAT_EQ(v, 5.0f);
  Step(3);  // 1.25 s: second loop
  // 1.25 s is 0.25 s into the second loop, so the value is 10 * 0.25 = 2.5.
  EXPECT_FLOAT_EQ(v, 2.5f);
  EXPECT_EQ(calls, 2);
  Step(8);
  EXPECT_FLOAT_EQ(v, 10.0f);
  EXPECT_EQ(calls, 3);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, YoyoPlaysTheTimelineBackwards) {
  SequenceHandle s = Tweens::NewSequence();
  s.Append(Tweens::LocalMove(t, {1, 0, 0}, 1.0f).SetEase(Ease::Linear))
      .Append(Tweens::LocalMove(t, {1, 1, 0}, 1.0f).SetEase(Ease::Linear));
  s.SetLoops(2, LoopType::Yoyo);
  // The timeline is 2 s long, so 2.25 s plays position 1.75, where the second move is at 0.75. At
  // 3.25 s it plays position 0.75, inside the first move.
  Step(9);  // 2.25 s: 0.25 s back from the end
  EXPECT_NEAR(t->localPosition().y, 0.75f, 1e-5f);
  Step(4);  // 3.25 s
  EXPECT_NEAR(t->localPosition().x, 0.75f, 1e-5f);
  EXPECT_NEAR(t->localPosition().y, 0.0f, 1e-5f);
  Step(3);
  EXPECT_EQ(t->localPosition(), Vec3{});
}

TEST_F(SequenceTest, InsertPlacesAtAnAbsoluteTimeAndBadAddsAreIgnored) {
  float v = 0;
  SequenceHandle s = Tweens::NewSequence();
  TweenHandle child =
      Tweens::Value(0.0f, 1.0f, 1.0f, [&](float x) { v = x; }).SetEase(Ease::Linear);
  // Starts at 1 s whatever came before, so a child of 1 s makes the sequence 2 s long.
  s.Insert(1.0f, child);
  int before = Log::Count(LogLevel::Warning);
  s.Append(child);  // already in a sequence
  s.Append(s);      // itself
  s.Append(TweenHandle{});
  EXPECT_EQ(Log::Count(LogLevel::Warning) - before, 3);
  // The three refused adds must leave the length unchanged.
  EXPECT_EQ(s.get()->duration(), 2.0f);
  Step(4);
  EXPECT_FLOAT_EQ(v, 0.0f);
  Step(2);
  EXPECT_FLOAT_EQ(v, 0.5f);
  // Completing jumps the child from its halfway value to its end.
  s.Kill(true);
  EXPECT_FLOAT_EQ(v, 1.0f);
}

TEST_F(SequenceTest, AChildWhoseTargetIsDestroyedIsDroppedSilently) {
  GameObject* other = world.CreateGameObject("other");
  int completes = 0;
  SequenceHandle s = Tweens::NewSequence();
  s.Append(Tweens::LocalMove(other->transform(), {1, 0, 0}, 1.0f).OnComplete([&] {
     ++completes;
   })).Join(Tweens::LocalMove(t, {2, 0, 0}, 1.0f).SetEase(Ease::Linear));
  Step();
  // The first child is dropped without its OnComplete, while the joined one plays on to its end
  // and the sequence still finishes.
  world.Destroy(other);
  Step(4);
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(t->localPosition(), (Vec3{2, 0, 0}));
  EXPECT_FALSE(s.IsActive());
}

}  // namespace
}  // namespace cubby
