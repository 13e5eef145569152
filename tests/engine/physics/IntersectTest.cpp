// The exact moving-point tests against a brute-force reference (march along the path on the
// true distance function, then bisect), on random shapes from a fixed seed, plus the regions of
// a rounded box that are easy to get wrong.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/physics/Intersect.h"

namespace cubby::physics_detail {
namespace {

// Checks the moving-point contact routines and the sphere push-out routines. BoxDistance and
// SegmentDistance give plain geometric distances, March walks a path over a clearance function to
// find the first touch, and ExpectAgrees holds a routine's answer against it. The other tests
// compare the aligned and general forms of a box bit for bit, or use fixed cases with answers
// worked out by hand. Random draws come in sequence from one seeded generator per test, so adding
// or removing a draw changes the shapes that follow.
float BoxDistance(const OrientedBox& b, Vec3 p) {
  Vec3 l = b.ToLocal(p);
  Vec3 q{std::max(std::fabs(l.x) - b.extent[0], 0.0f), std::max(std::fabs(l.y) - b.extent[1], 0.0f),
         std::max(std::fabs(l.z) - b.extent[2], 0.0f)};
  return q.Length();
}

float SegmentDistance(Vec3 a, Vec3 b, Vec3 p) {
  Vec3 ab = b - a;
  float len2 = ab.SqrLength();
  // Clamping s to 0..1 makes points past an end measure to that end. Coincident ends would divide
  // 0 by 0, so the segment then acts as the point a.
  float s = len2 > 0 ? Clamp(Vec3::Dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  return (a + ab * s - p).Length();
}

struct Reference {
  bool hit = false;
  float t = 0;
  float closest = INFINITY;  // smallest clearance along the path (how grazing the case is)
};

// First t in [0, tMax] where clearance(p + t d) <= 0, found by fine marching and bisection.
Reference March(const std::function<float(Vec3)>& clearance, Vec3 p, Vec3 d, float tMax) {
  Reference r;
  // The longest random path is (5 + 2) * 1.5 = 10.5 m, so samples lie at most about 2.6 mm apart.
  // A touch that falls between two samples leaves one of them within 1.3 mm of it, under the 2 mm
  // grazing limit in ExpectAgrees, so it is skipped and not taken for a miss.
  constexpr int kSteps = 4000;
  float prev = 0;
  for (int i = 0; i <= kSteps; ++i) {
    float t = tMax * float(i) / kSteps;
    float c = clearance(p + d * t);
    r.closest = std::min(r.closest, c);
    if (c <= 0 && !r.hit) {
      // The previous sample was clear and this one is not, so the crossing lies between them. Each
      // halving keeps hi on the touching side. If the start already touches, lo and hi are both 0
      // and so is t.
      float lo = prev, hi = t;
      for (int k = 0; k < 40; ++k) {
        float mid = 0.5f * (lo + hi);
        (clearance(p + d * mid) <= 0 ? hi : lo) = mid;
      }
      r.hit = true;
      r.t = hi;
    }
    prev = t;
  }
  return r;
}

Quat RandomRotation(Random& rng, int kind) {
  if (kind == 0) return Quat::Identity();
  if (kind == 1) return Quat::Euler(0, rng.Range(0.0f, 360.0f), 0);
  return Quat::Euler(rng.Range(0.0f, 360.0f), rng.Range(0.0f, 360.0f), rng.Range(0.0f, 360.0f));
}

Vec3 RandomDirection(Random& rng) {
  Vec3 v = rng.InsideUnitSphere();
  return v.SqrLength() > 1e-4f ? v.Normalized() : Vec3{1, 0, 0};
}

// Compares one exact result with the reference; near-grazing paths may go either way.
void ExpectAgrees(Contact got, const ContactResult& c, const Reference& ref, Vec3 p, Vec3 d,
                  const std::function<float(Vec3)>& clearance, int* grazing) {
  if (std::fabs(ref.closest) < 2e-3f) {
    ++*grazing;
    return;
  }
  ASSERT_EQ(got == Contact::Hit, ref.hit) << "closest clearance " << ref.closest;
  if (!ref.hit) return;
  EXPECT_NEAR(c.t * d.Length(), ref.t * d.Length(), 2e-3f);
  // The normal is the clearance gradient there: a small step along it gains clearance.
  Vec3 at = p + d * c.t;
  EXPECT_NEAR(c.normal.Length(), 1.0f, 1e-4f);
  // Clearance grows one for one along the true normal, so a 0.01 step should gain 0.01. On a flat
  // face, 0.009 rejects a normal more than about 26 degrees off.
  EXPECT_GT(clearance(at + c.normal * 0.01f) - clearance(at), 0.009f);
}

TEST(IntersectTest, MovingPointAgreesWithMarchingOnRandomShapes) {
  Random rng(424242);
  int grazing = 0, hits = 0;
  const int kCases = 600;
  for (int i = 0; i < kCases; ++i) {
    SCOPED_TRACE(i);
    OrientedBox box =
        MakeOrientedBox({rng.Range(-1.0f, 1.0f), rng.Range(-1.0f, 1.0f), rng.Range(-1.0f, 1.0f)},
                        RandomRotation(rng, i % 3),
                        {rng.Range(0.05f, 1.5f), rng.Range(0.05f, 1.5f), rng.Range(0.05f, 1.5f)});
    const float radius = rng.Range(0.05f, 0.6f);
    Vec3 a = box.center + RandomDirection(rng) * rng.Range(0.0f, 1.0f);
    Vec3 b = a + RandomDirection(rng) * rng.Range(0.0f, 1.5f);
    // Start a few metres out and aim roughly at the shape so that about half the paths hit.
    Vec3 p = box.center + RandomDirection(rng) * rng.Range(3.0f, 5.0f);
    Vec3 d =
        (box.center + RandomDirection(rng) * rng.Range(0.0f, 2.0f) - p) * rng.Range(0.5f, 1.5f);

    // BoxDistance is 0 everywhere inside, so a real hit would look like grazing. The -1 keeps
    // closest well away from 0 for paths sampled inside the box.
    std::function<float(Vec3)> boxClear = [&](Vec3 q) {
      Vec3 l = box.ToLocal(q);
      bool inside = std::fabs(l.x) <= box.extent[0] && std::fabs(l.y) <= box.extent[1] &&
                    std::fabs(l.z) <= box.extent[2];
      return inside ? -1.0f : BoxDistance(box, q);
    };
    std::function<float(Vec3)> roundedClear = [&](Vec3 q) { return BoxDistance(box, q) - radius; };
    std::function<float(Vec3)> capsuleClear = [&](Vec3 q) {
      return SegmentDistance(a, b, q) - radius;
    };
    std::function<float(Vec3)> sphereClear = [&](Vec3 q) { return (q - a).Length() - radius; };

    ContactResult c;
    Contact k = MovingPointBox(box, p, d, 1.0f, &c);
    Reference ref = March(boxClear, p, d, 1.0f);
    hits += ref.hit;
    // The normal check needs a continuous function: with boxClear, a hit point rounded just inside
    // would read -1 and the gain would jump to about 1 for a wrong normal too.
    std::function<float(Vec3)> boxDistance = [&](Vec3 q) { return BoxDistance(box, q); };
    ExpectAgrees(k, c, ref, p, d, boxDistance, &grazing);

    k = MovingPointRoundedBox(box, radius, p, d, 1.0f, &c);
    ExpectAgrees(k, c, March(roundedClear, p, d, 1.0f), p, d, roundedClear, &grazing);

    // Aimed at the end b, which it reaches at t = 1 / 1.2, about 0.83, so this path meets the
    // capsule even when the random one misses.
    k = MovingPointCapsule(a, b, radius, p, (b - p) * 1.2f, 1.0f, &c);
    ExpectAgrees(k, c, March(capsuleClear, p, (b - p) * 1.2f, 1.0f), p, (b - p) * 1.2f,
                 capsuleClear, &grazing);
    k = MovingPointCapsule(a, b, radius, p, d, 1.0f, &c);
    ExpectAgrees(k, c, March(capsuleClear, p, d, 1.0f), p, d, capsuleClear, &grazing);

    k = MovingPointSphere(a, radius, p, d, 1.0f, &c);
    ExpectAgrees(k, c, March(sphereClear, p, d, 1.0f), p, d, sphereClear, &grazing);
  }
  // hits counts the plain box alone, so more than 120 of 600 must hit. grazing is shared by five
  // comparisons per case and must stay under 30 of 3000.
  EXPECT_GT(hits, kCases / 5) << "the cases should hit often enough to mean something";
  EXPECT_LT(grazing, kCases / 20);
}

TEST(IntersectTest, OnlyBoxesOnTheWorldAxesAreAligned) {
  struct Case {
    const char* name;
    Quat rotation;
    bool aligned;
  };
  const Case cases[] = {
      {"identity", Quat::Identity(), true},
      {"a quarter turn about y", Quat::Euler(0, 90, 0), false},
      {"a slight tilt", Quat::Euler(0.01f, 0, 0), false},
      {"a half turn about y", Quat::Euler(0, 180, 0), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MakeOrientedBox({1, 2, 3}, c.rotation, {1, 1, 1}).aligned, c.aligned);
  }
}

TEST(IntersectTest, AlignedBoxesGiveTheGeneralTestsAnswersExactly) {
  // The same box through the aligned shortcut and through the general rotation: every answer
  // must be equal to the last bit, starts inside and parallel paths included.
  Random rng(2718);
  for (int i = 0; i < 2000; ++i) {
    SCOPED_TRACE(i);
    const OrientedBox fast = MakeOrientedBox(
        {rng.Range(-3.0f, 3.0f), rng.Range(-1.0f, 2.0f), rng.Range(-3.0f, 3.0f)}, Quat::Identity(),
        {rng.Range(0.05f, 4.0f), rng.Range(0.05f, 1.5f), rng.Range(0.05f, 4.0f)});
    ASSERT_TRUE(fast.aligned);
    OrientedBox general = fast;
    general.aligned = false;
    Vec3 p = fast.center + RandomDirection(rng) * rng.Range(0.0f, 6.0f);
    Vec3 d = RandomDirection(rng) * rng.Range(0.5f, 8.0f);
    if (i % 4 == 0) d.y = 0;  // level paths, parallel to the top and bottom faces
    if (i % 8 == 0) d.x = 0;
    const float radius = rng.Range(0.05f, 0.6f), tMax = rng.Range(0.2f, 1.0f);
    // Level paths make the y reciprocal infinite, and every eighth case the x one too, so
    // RayHitsBox is also run with infinite entries.
    const Vec3 invD{1.0f / d.x, 1.0f / d.y, 1.0f / d.z};

    ContactResult a, b;
    const Contact ka = MovingPointBox(fast, p, d, tMax, &a);
    const Contact kb = MovingPointBox(general, p, d, tMax, &b);
    ASSERT_EQ(ka, kb);
    EXPECT_EQ(a.t, b.t);
    EXPECT_EQ(a.normal, b.normal);
    // The rays' inline test, on both forms of the box.
    const OrientedBox* forms[] = {&fast, &general};
    for (const OrientedBox* box : forms) {
      float t = -1;
      Vec3 normal;
      // A start inside is StartsInside for MovingPointBox but must be a plain false here, hence
      // the comparison with Hit alone.
      ASSERT_EQ(RayHitsBox(*box, p, d, invD, tMax, &t, &normal), kb == Contact::Hit);
      if (kb != Contact::Hit) continue;
      EXPECT_EQ(t, b.t);
      EXPECT_EQ(normal, b.normal);
    }

    ASSERT_EQ(MovingPointRoundedBox(fast, radius, p, d, tMax, &a),
              MovingPointRoundedBox(general, radius, p, d, tMax, &b));
    EXPECT_EQ(a.t, b.t);
    EXPECT_EQ(a.normal, b.normal);

    Vec3 pushA, pushB;
    EXPECT_EQ(SphereBoxPenetration(fast, p, radius * 4, &pushA),
              SphereBoxPenetration(general, p, radius * 4, &pushB));
    EXPECT_EQ(pushA, pushB);
  }
}

TEST(IntersectTest, RoundedBoxRegions) {
  // A unit cube (half extent 0.5) grown by 0.25.
  const OrientedBox box = MakeOrientedBox({}, {}, {0.5f, 0.5f, 0.5f});
  // The grown faces are at 0.75, so the face case travels 1.25 at speed 2: t = 0.625. On the
  // diagonal the surface is r * s = 0.177 out from the edge on each axis, so t = (1.5 - 0.177) /
  // 2, about 0.66.
  const float r = 0.25f, s = std::sqrt(0.5f);
  struct Case {
    const char* name;
    Vec3 p, d;
    bool hit;
    float t;
    Vec3 normal;
  };
  // The point at 0.74 is inside the grown box's 0.75 but 0.24 past the edge on both axes, 0.34
  // away and beyond r. From 0.7 the distance is 0.283, so that start is still clear and the path
  // touches soon after.
  const Case cases[] = {
      {"face", {-2, 0, 0}, {2, 0, 0}, true, 0.625f, {-1, 0, 0}},
      {"edge cylinder", {-2, 0, -2}, {2, 0, 2}, true, (1.5f - r * s) / 2, {-s, 0, -s}},
      {"corner sphere", Vec3{-1, -1, -1} * 2, Vec3{1, 1, 1} * 2, true, 0.0f,
       Vec3{-1, -1, -1}.Normalized()},
      {"grown-box corner but clear of the round", {-0.74f, -0.74f, -3}, {0, 0, 6}, false, 0, {}},
      {"starts in the grown box's corner, reaches the edge",
       {-0.7f, -0.7f, 0},
       {0.2f, 0.2f, 0},
       true,
       0.0f,
       {-s, -s, 0}},
      {"moving away", {-2, 0, 0}, {-1, 0, 0}, false, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ContactResult out;
    Contact k = MovingPointRoundedBox(box, r, c.p, c.d, 1.0f, &out);
    ASSERT_EQ(k == Contact::Hit, c.hit);
    if (!c.hit) continue;
    Vec3 at = c.p + c.d * out.t;
    EXPECT_NEAR(BoxDistance(box, at), r, 1e-4f) << "on the rounded surface";
    // A listed t of 0 on a hit means the time is not checked, only the surface and the normal.
    if (c.t > 0) {
      EXPECT_NEAR(out.t, c.t, 1e-4f);
    }
    EXPECT_NEAR(Vec3::Dot(out.normal, c.normal), 1.0f, 1e-3f);
  }
}

TEST(IntersectTest, StartingInsideGivesTheWayOut) {
  // The quarter turn swaps the half extents of x and z: in the world the box reaches 0.5 along x
  // and 2 along z.
  const OrientedBox box = MakeOrientedBox({0, 0, 0}, Quat::Euler(0, 90, 0), {2, 1, 0.5f});
  ContactResult c;
  // 0.1 inside the face at world x = 0.5 (the box's local z after the turn).
  ASSERT_EQ(MovingPointBox(box, {0.4f, 0, 0}, {1, 0, 0}, 1, &c), Contact::StartsInside);
  EXPECT_NEAR(c.normal.x, 1.0f, 1e-4f);
  Vec3 push;
  float d = SphereBoxPenetration(box, {0.6f, 0, 0}, 0.3f, &push);
  EXPECT_NEAR(d, -0.2f, 1e-4f);
  EXPECT_NEAR(push.x, 0.2f, 1e-4f);
  d = SphereBoxPenetration(box, {0.3f, 0.2f, 1.0f}, 0.1f, &push);
  EXPECT_NEAR(d, -0.3f, 1e-4f) << "centre inside: out across the nearest face";
  EXPECT_NEAR(push.x, 0.3f, 1e-4f);
  d = SphereCapsulePenetration({0, 0, 0}, {0, 2, 0}, 0.5f, {0.6f, 1, 0}, 0.2f, &push);
  EXPECT_NEAR(d, -0.1f, 1e-4f);
  EXPECT_NEAR(push.x, 0.1f, 1e-4f);
  // push still holds the capsule's answer, so this also checks that a separated pair sets it to
  // zero.
  EXPECT_GT(SphereBoxPenetration(box, {3, 0, 0}, 0.2f, &push), 0.0f);
  EXPECT_EQ(push, Vec3{});
}

}  // namespace
}  // namespace cubby::physics_detail
