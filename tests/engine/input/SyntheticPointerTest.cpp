// The code-driven finger: the phases it gives through the input feed, a press and lift or a
// lift and press inside one frame, its place after the queued events, pressing again after the
// input forgot its touch, and the lift when it goes away.
#include <gtest/gtest.h>

#include <memory>

#include "engine/input/InputSystem.h"
#include "engine/input/SyntheticPointer.h"
#include "engine/scene/World.h"

namespace cubby {
namespace {

constexpr int kFinger = SyntheticPointer::kDefaultFinger;

class SyntheticPointerTest : public ::testing::Test {
 protected:
  void Frame() { world.Tick(0.02f); }
  const Touch* Finger() const { return input.FindTouch(kFinger); }

  World world;
  InputSystem& input = world.Service<InputSystem>();
};

TEST_F(SyntheticPointerTest, HoldMoveAndLiftGoThroughTheTouchPhasesAtTheNextFeed) {
  SyntheticPointer finger(world);
  finger.Hold({100, 200});
  EXPECT_EQ(Finger(), nullptr) << "delivered at the next feed, not at once";
  Frame();
  ASSERT_NE(Finger(), nullptr);
  EXPECT_EQ(Finger()->phase, TouchPhase::Began);
  EXPECT_EQ(Finger()->position, Vec2(100, 200));

  finger.Hold({110, 200});
  finger.Hold({130, 250});  // two moves in a frame: one move to the last point
  Frame();
  EXPECT_EQ(Finger()->phase, TouchPhase::Moved);
  EXPECT_EQ(Finger()->position, Vec2(130, 250));
  EXPECT_EQ(Finger()->deltaPosition, Vec2(30, 50));
  ASSERT_EQ(input.pointerEvents().size(), 1u);

  Frame();
  EXPECT_EQ(Finger()->phase, TouchPhase::Stationary) << "held without news: still down";
  finger.Lift();
  EXPECT_FALSE(finger.isDown());
  Frame();
  EXPECT_EQ(Finger()->phase, TouchPhase::Ended);
  Frame();
  EXPECT_EQ(Finger(), nullptr);
}

TEST_F(SyntheticPointerTest, APressAndLiftOrALiftAndPressInOneFrameKeepBothPhases) {
  SyntheticPointer finger(world);
  finger.Hold({10, 10});
  finger.Lift();
  Frame();
  ASSERT_NE(Finger(), nullptr);
  EXPECT_EQ(Finger()->phase, TouchPhase::Began) << "a quick tap still begins";
  Frame();
  ASSERT_NE(Finger(), nullptr);
  EXPECT_EQ(Finger()->phase, TouchPhase::Ended) << "and ends in the next frame";
  Frame();

  finger.Hold({10, 10});
  Frame();
  finger.Lift();
  finger.Hold({300, 40});
  Frame();
  ASSERT_NE(Finger(), nullptr);
  EXPECT_EQ(Finger()->phase, TouchPhase::Began) << "a new touch, not a move";
  EXPECT_EQ(Finger()->position, Vec2(300, 40));
}

TEST_F(SyntheticPointerTest, ItsEventsFollowTheQueuedOnesSoARealFingerStaysFirst) {
  SyntheticPointer finger(world);
  finger.Hold({5, 5});
  WindowEvent real;
  real.type = WindowEvent::Type::PointerDown;
  real.pointerId = 1;
  real.isTouch = true;
  real.x = 50;
  real.y = 60;
  input.Queue(real);
  Frame();
  ASSERT_EQ(input.touchCount(), 2);
  EXPECT_EQ(input.GetTouch(0).fingerId, 1);
  EXPECT_EQ(input.GetTouch(1).fingerId, kFinger);
}

TEST_F(SyntheticPointerTest, AHeldFingerIsPressedAgainAfterThePauseResetTheInput) {
  SyntheticPointer finger(world);
  finger.Hold({70, 80});
  Frame();
  WindowEvent paused;
  paused.type = WindowEvent::Type::Paused;
  input.Queue(paused);
  Frame();
  EXPECT_EQ(Finger(), nullptr) << "the pause forgot every touch";
  Frame();
  ASSERT_NE(Finger(), nullptr);
  EXPECT_EQ(Finger()->phase, TouchPhase::Began);
  EXPECT_EQ(Finger()->position, Vec2(70, 80));

  // Forgotten again, then moved before the next feed: the press lands where the finger now is.
  input.Reset();
  finger.Hold({90, 80});
  Frame();
  ASSERT_NE(Finger(), nullptr);
  EXPECT_EQ(Finger()->phase, TouchPhase::Began);
  EXPECT_EQ(Finger()->position, Vec2(90, 80));
}

TEST_F(SyntheticPointerTest, DestroyingAHeldFingerLiftsIt) {
  auto finger = std::make_unique<SyntheticPointer>(world);
  finger->Hold({1, 2});
  Frame();
  finger.reset();
  Frame();
  ASSERT_NE(Finger(), nullptr);
  EXPECT_EQ(Finger()->phase, TouchPhase::Ended);
  Frame();
  EXPECT_EQ(input.touchCount(), 0);
}

TEST(SyntheticPointerLifetime, AFingerThatOutlivesItsWorldIsDestroyedQuietly) {
  auto world = std::make_unique<World>();
  auto finger = std::make_unique<SyntheticPointer>(*world);
  finger->Hold({1, 2});
  world.reset();
  finger.reset();  // must not touch the gone input system
  SUCCEED();
}

}  // namespace
}  // namespace cubby
