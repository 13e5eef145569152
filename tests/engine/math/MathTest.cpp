// The math module's conventions: headings, Euler angles, normalising, lerp, random ranges.
#include <gtest/gtest.h>

#include "engine/math/Math.h"

namespace cubby {
namespace {

// The checks do not stop at the first difference, so each component that is off is reported. A
// failure names these lines, not the caller's.
void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(MathTest, HeadingIsClockwiseFromPlusZSeenFromAbove) {
  // The same four pairs are checked both ways. {-1, 0, 0} must read back as 270, not -90.
  struct Case {
    float heading;
    Vec3 dir;
  } cases[] = {{0, {0, 0, 1}}, {90, {1, 0, 0}}, {180, {0, 0, -1}}, {270, {-1, 0, 0}}};
  for (const Case& c : cases) {
    ExpectNear(Quat::Euler(0, c.heading, 0) * Vec3::Forward(), c.dir);
    ExpectNear(DirectionOfHeading(c.heading), c.dir);
    EXPECT_NEAR(HeadingOf(c.dir), c.heading, 1e-3);
  }
  // Left-handed: x right, y up, z forward; right = up x forward.
  ExpectNear(Vec3::Cross(Vec3::Up(), Vec3::Forward()), Vec3::Right());
}

TEST(MathTest, EulerAnglesReadBackInZeroTo360) {
  Vec3 cases[] = {{10, 20, 30}, {-10, -20, -30}, {0, 370, 0}, {80, 200, 5}, {0, 0, 0}};
  for (Vec3 e : cases) {
    Quat q = Quat::Euler(e);
    Vec3 back = q.EulerAngles();
    // 360 itself is excluded, so a full turn has to read as 0; {0, 370, 0} reads back as a heading
    // of 10.
    for (float v : {back.x, back.y, back.z}) {
      EXPECT_GE(v, 0.0f);
      EXPECT_LT(v, 360.0f);
    }
    // The angles may come back as a different triple for the same rotation, so the rotations are
    // compared, not the numbers.
    EXPECT_LT(Quat::Angle(q, Quat::Euler(back)), 0.01f);
  }
  // Euler order: z first, then x, then y.
  Quat q = Quat::Euler(90, 90, 0);
  // This direction tells the orders apart: x first turns forward to straight down, which the turn
  // about y leaves alone. With y first, forward would become right, and the turn about x would
  // leave that alone.
  ExpectNear(q * Vec3::Forward(), Quat::AngleAxis(90, Vec3::Up()) *
                                      (Quat::AngleAxis(90, Vec3::Right()) * Vec3::Forward()));
}

TEST(MathTest, LookRotationSlerpAndAngleAxis) {
  Quat look = Quat::LookRotation({1, 0, 1});
  EXPECT_NEAR(look.EulerAngles().y, 45.0f, 1e-3);
  // A zero vector has no direction to look in and gives exactly the identity.
  EXPECT_EQ(Quat::LookRotation(Vec3{}), Quat::Identity());
  Quat half = Quat::Slerp(Quat::Identity(), Quat::Euler(0, 90, 0), 0.5f);
  EXPECT_NEAR(half.EulerAngles().y, 45.0f, 1e-3);
  // t is clamped to 1, so the turn ends at 90 instead of running on to 180.
  EXPECT_NEAR(Quat::Slerp(Quat::Identity(), Quat::Euler(0, 90, 0), 2.0f).EulerAngles().y, 90.0f,
              1e-3);
  ExpectNear(Quat::AngleAxis(90, Vec3::Up()) * Vec3::Forward(), Vec3::Right());
}

TEST(MathTest, NormaliseTinyVectorGivesZeroAndLerpClamps) {
  EXPECT_EQ((Vec3{0.000005f, 0, 0}).Normalized(), Vec3{});
  // A length of 0.00001 still counts as zero; ten times that is normalised.
  EXPECT_EQ((Vec3{0.00001f, 0, 0}).Normalized(), Vec3{});
  ExpectNear((Vec3{0.0001f, 0, 0}).Normalized(), {1, 0, 0});
  EXPECT_FLOAT_EQ(Lerp(0, 10, 1.5f), 10.0f);
  EXPECT_FLOAT_EQ(Lerp(0, 10, -1.0f), 0.0f);
  ExpectNear(Vec3::Lerp({0, 0, 0}, {2, 2, 2}, 0.5f), {1, 1, 1});
  // The difference is signed and crosses 0: from 350 to 10 is +20, not -340.
  EXPECT_FLOAT_EQ(DeltaAngle(350, 10), 20.0f);
}

TEST(MathTest, CameraMatricesProjectInFrontToClipSpace) {
  // The camera stands at z = -10 looking along +z, so the near plane at 1 is world z = -9 and the
  // far plane at 100 is z = 90. They must land on -1 and 1 after the divide by w.
  Mat4 view = Mat4::WorldToCamera({0, 0, -10}, Quat::Identity());
  Mat4 proj = Mat4::Perspective(60, 1, 1, 100);
  Vec3 ndcNear = (proj * view).MultiplyPoint({0, 0, -9});
  Vec3 ndcFar = (proj * view).MultiplyPoint({0, 0, 90});
  EXPECT_NEAR(ndcNear.z, -1, 1e-4);
  EXPECT_NEAR(ndcFar.z, 1, 1e-3);
  Vec3 right = (proj * view).MultiplyPoint({1, 0, 0});
  EXPECT_GT(right.x, 0);
  Mat4 m = Mat4::TRS({1, 2, 3}, Quat::Euler(0, 30, 0), {2, 2, 2});
  ExpectNear(m.Inverse().MultiplyPoint3x4(m.MultiplyPoint3x4({4, 5, 6})), {4, 5, 6}, 1e-3f);
}

TEST(MathTest, SeededRandomIsRepeatableAndInRange) {
  Random a(42), b(42);
  // Without this, a range that never reached its highest value, 2, would pass the bounds checks.
  bool sawTop = false;
  for (int i = 0; i < 10000; ++i) {
    EXPECT_EQ(a.NextU32(), b.NextU32());
    int r = a.Range(0, 3);
    EXPECT_GE(r, 0);
    EXPECT_LT(r, 3);
    float f = a.Range(-1.0f, 1.0f);
    EXPECT_GE(f, -1.0f);
    EXPECT_LE(f, 1.0f);
    Vec2 d = a.InsideUnitCircle();
    EXPECT_LE(d.SqrLength(), 1.0f);
    // b repeats a's draws in the same order and drops the results. Leaving one out would put the
    // two generators out of step at the next NextU32.
    b.Range(0, 3);
    b.Range(-1.0f, 1.0f);
    b.InsideUnitCircle();
    sawTop = sawTop || r == 2;
  }
  EXPECT_TRUE(sawTop);
  // An empty integer range returns its lower bound.
  EXPECT_EQ(a.Range(5, 5), 5);
}

}  // namespace
}  // namespace cubby

namespace cubby {
namespace {

TEST(MathTest, LerpAngleTakesTheShortestWayRound) {
  // The result is not wrapped: it is a plus t times the signed shortest difference. From 350 to 10
  // that is 350 + 0.5 * 20 = 360, and from -170 to 170 it is -170 - 0.5 * 20 = -180.
  struct Case {
    float a, b, t, expected;
  } cases[] = {
      {350, 10, 0.5f, 360},  // through 0, not back through 180
      {10, 350, 0.5f, 0},
      {0, 90, 0.5f, 45},
      {-170, 170, 0.5f, -180},
      {0, 270, 1.0f, -90},  // 270 is 90 the other way
      {0, 90, 2.0f, 90},    // t clamps
      {0, 90, -1.0f, 0},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(LerpAngle(c.a, c.b, c.t), c.expected, 1e-4f) << c.a << " -> " << c.b << " at " << c.t;
}

TEST(MathTest, ClampToRadiusKeepsInsidePointsAndPullsOutsideOnesToTheRim) {
  // A centre away from the origin shows that distance is measured from it: {11, 0, 1} is 10 away
  // along x and is pulled back to 1 + 5 = 6.
  const Vec3 centre{1, 0, 1};
  EXPECT_EQ(Vec3::ClampToRadius({2, 0, 1}, centre, 5), (Vec3{2, 0, 1}));
  Vec3 pulled = Vec3::ClampToRadius({11, 0, 1}, centre, 5);
  EXPECT_NEAR(pulled.x, 6, 1e-5f);
  EXPECT_NEAR(pulled.z, 1, 1e-5f);
  // The length is 5, so a limit of 2.5 halves each component.
  Vec3 diagonal = Vec3::ClampMagnitude({3, 4, 0}, 2.5f);
  EXPECT_NEAR(diagonal.x, 1.5f, 1e-5f);
  EXPECT_NEAR(diagonal.y, 2.0f, 1e-5f);
  // A negative limit gives zero rather than a vector pointing the other way.
  EXPECT_EQ(Vec3::ClampMagnitude({3, 4, 0}, -1), Vec3::Zero());
}

}  // namespace
}  // namespace cubby
