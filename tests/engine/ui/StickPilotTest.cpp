// The stick pilot: a thumb's drag along a way of corners, easing off at the end, the lift on
// arrival, and giving a goal up for a while when the character stops getting nearer.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/InputSystem.h"
#include "engine/input/SyntheticPointer.h"
#include "engine/render/RenderCamera.h"
#include "engine/scene/World.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/StickPilot.h"

namespace cubby {
namespace {

class StickPilotTest : public ::testing::Test {
 protected:
  void SetUp() override { RenderCamera::SetScreenSize(1080, 1920); }
  void Frame() { world.Tick(0.02f); }
  const Touch* Finger() const { return input.FindTouch(SyntheticPointer::kDefaultFinger); }

  World world;
  InputSystem& input = world.Service<InputSystem>();
  StickPilot pilot{world, StickPilot::Settings{0.3f, 1.2f}};
};

TEST_F(StickPilotTest, DragsTowardsTheNextCornerAndEasesOffBeforeLiftingOnArrival) {
  // A way east then north: the drag points east first, then north once the corner is reached.
  pilot.arriveRadius = 0.1f;
  pilot.Follow({{0, 0, 0}, {4, 0, 0}, {4, 0, 4}}, {4, 0, 4}, 0.0);
  ASSERT_EQ(pilot.Steer({0, 0, 0}, 0.0), StickPilot::Step::Walking);
  Frame();
  ASSERT_NE(Finger(), nullptr);
  // Pressed at the thumb's place in the lower middle, and dragged a full drag east.
  const Vec2 anchor{540, 576};
  ASSERT_FALSE(input.pointerEvents().empty());
  EXPECT_EQ(Vec2(input.pointerEvents().front().x, input.pointerEvents().front().y), anchor);
  EXPECT_EQ(Finger()->position, anchor + Vec2(1.2f / Joystick::kValueScale, 0));

  pilot.Steer({3.9f, 0, 0.1f}, 0.5);
  Frame();
  const Vec2 drag = Finger()->position - anchor;
  EXPECT_GT(drag.y, 0.0f) << "north, past the corner: screen up is +z";
  EXPECT_LT(std::abs(drag.x), drag.y * 0.05f);

  pilot.Steer({4, 0, 3.8f}, 1.0);  // 0.2 m left: a short drag
  Frame();
  EXPECT_NEAR((Finger()->position - anchor).Length(), 0.5f / Joystick::kValueScale, 1e-3f);

  EXPECT_EQ(pilot.Steer({4, 0, 3.7f}, 1.1), StickPilot::Step::Walking);
  EXPECT_EQ(pilot.Steer({4, 0, 3.95f}, 1.2), StickPilot::Step::Arrived);
  EXPECT_FALSE(pilot.walking());
  Frame();
  EXPECT_EQ(Finger()->phase, TouchPhase::Ended);
  EXPECT_EQ(pilot.Steer({4, 0, 3.95f}, 1.3), StickPilot::Step::Idle);
}

TEST_F(StickPilotTest, ACharacterThatGetsNoNearerGivesTheGoalUpForAWhile) {
  const Vec3 goal{5, 0, 0};
  pilot.Follow({{0, 0, 0}, goal}, goal, 0.0);
  EXPECT_EQ(pilot.Steer({0, 0, 0}, 0.0), StickPilot::Step::Walking);
  // The same way worked out again keeps its progress clock, so being held up still shows.
  pilot.Follow({{0.1f, 0, 0}, goal}, goal, 1.0);
  EXPECT_EQ(pilot.Steer({0.1f, 0, 0}, 1.0), StickPilot::Step::Walking);
  EXPECT_EQ(pilot.Steer({0.1f, 0, 0}, 1.6), StickPilot::Step::Stuck);
  EXPECT_FALSE(pilot.walking());
  EXPECT_TRUE(pilot.GivenUp({5.2f, 0, 0.2f}, 2.0)) << "near the goal given up";
  EXPECT_FALSE(pilot.GivenUp({3, 0, 0}, 2.0)) << "elsewhere";
  EXPECT_FALSE(pilot.GivenUp(goal, 4.7)) << "only for a while";
  pilot.Reset();
  EXPECT_FALSE(pilot.GivenUp(goal, 2.0));
}

}  // namespace
}  // namespace cubby
