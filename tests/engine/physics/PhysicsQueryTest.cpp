// Ray, segment and overlap queries against walls, doors and triggers, answered three ways that
// must agree: static boxes in the grid, every collider tried one by one, and Bullet's queries.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "PhysicsFixture.h"

namespace cubby {
namespace {

using test::AddBox;
using test::AddSphere;

const LayerMask kWallsAndDoors = Layers::MaskOf(Layer::Wall) | Layers::MaskOf(Layer::Door);

// A wall across +z at z = 5 (front face at 4.9), a door across +x at x = 3 (front face at
// 2.9) and a trigger slab across +z at z = 2 (front face at 1.9).
class QueryTest : public ::testing::TestWithParam<PhysicsSettings> {
 protected:
  QueryTest() : world(GetParam()) {
    wall = AddBox(world, {0, 1, 5}, {6, 2, 0.2f}, Layer::Wall);
    door = AddBox(world, {3, 1, 0}, {0.2f, 2, 1}, Layer::Door);
    trigger = AddBox(world, {0, 1, 2}, {2, 2, 0.2f}, Layer::Default, true);
  }
  PhysicsWorld world;
  ColliderId wall, door, trigger;
};

TEST_P(QueryTest, RaycastFindsTheFirstHitOnTheMaskedLayers) {
  struct Case {
    const char* name;
    Vec3 origin, dir;
    float maxDistance;
    LayerMask mask;
    TriggerQuery triggers;
    int expect;  // 0 none, 1 wall, 2 door, 3 trigger
    float distance;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {"wall ahead", {0, 1, 0}, {0, 0, 1}, inf, kWallsAndDoors, TriggerQuery::UseGlobal, 1, 4.9f},
      {"unnormalised direction",
       {0, 1, 0},
       {0, 0, 7},
       inf,
       kWallsAndDoors,
       TriggerQuery::UseGlobal,
       1,
       4.9f},
      {"too short", {0, 1, 0}, {0, 0, 1}, 4.8f, kWallsAndDoors, TriggerQuery::UseGlobal, 0, 0},
      {"exactly reaching",
       {0, 1, 0},
       {0, 0, 1},
       4.95f,
       kWallsAndDoors,
       TriggerQuery::UseGlobal,
       1,
       4.9f},
      {"wall masked out",
       {0, 1, 0},
       {0, 0, 1},
       inf,
       Layers::MaskOf(Layer::Door),
       TriggerQuery::UseGlobal,
       0,
       0},
      {"door ahead", {0, 1, 0}, {1, 0, 0}, 10, kWallsAndDoors, TriggerQuery::UseGlobal, 2, 2.9f},
      {"trigger counts", {0, 1, 0}, {0, 0, 1}, inf, kAllLayers, TriggerQuery::Collide, 3, 1.9f},
      {"trigger by default",
       {0, 1, 0},
       {0, 0, 1},
       inf,
       kAllLayers,
       TriggerQuery::UseGlobal,
       3,
       1.9f},
      {"trigger ignored", {0, 1, 0}, {0, 0, 1}, inf, kAllLayers, TriggerQuery::Ignore, 1, 4.9f},
      {"starts inside the wall",
       {0, 1, 5},
       {0, 0, 1},
       10,
       kWallsAndDoors,
       TriggerQuery::UseGlobal,
       0,
       0},
      {"leaves the wall, hits the far side from behind",
       {0, 1, 8},
       {0, 0, -1},
       10,
       kWallsAndDoors,
       TriggerQuery::Ignore,
       1,
       2.9f},
      {"passes above", {0, 2.5f, 0}, {0, 0, 1}, inf, kWallsAndDoors, TriggerQuery::UseGlobal, 0, 0},
      {"zero direction", {0, 1, 0}, {0, 0, 0}, inf, kAllLayers, TriggerQuery::UseGlobal, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ColliderHit hit;
    bool got = world.Raycast(c.origin, c.dir, c.maxDistance, &hit, c.mask, c.triggers);
    ASSERT_EQ(got, c.expect != 0);
    if (!got) continue;
    ColliderId expected = c.expect == 1 ? wall : (c.expect == 2 ? door : trigger);
    EXPECT_EQ(hit.collider, expected);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    Vec3 dir = c.dir.Normalized();
    EXPECT_NEAR(Vec3::Distance(hit.point, c.origin + dir * c.distance), 0.0f, 1e-3f);
    EXPECT_NEAR(Vec3::Dot(hit.normal, dir), -1.0f, 1e-3f) << "the normal faces the ray";
  }
}

TEST_P(QueryTest, GlobalTriggerSwitchDecidesUseGlobal) {
  world.queriesHitTriggers = false;
  ColliderHit hit;
  ASSERT_TRUE(world.Raycast({0, 1, 0}, {0, 0, 1}, 100, &hit));
  EXPECT_EQ(hit.collider, wall);
  ASSERT_TRUE(world.Raycast({0, 1, 0}, {0, 0, 1}, 100, &hit, kAllLayers, TriggerQuery::Collide));
  EXPECT_EQ(hit.collider, trigger);
}

TEST_P(QueryTest, LinecastStopsAtItsEnd) {
  ColliderHit hit;
  EXPECT_TRUE(world.Linecast({0, 1, 0}, {0, 1, 10}, &hit, kWallsAndDoors));
  EXPECT_NEAR(hit.distance, 4.9f, 1e-3f);
  EXPECT_FALSE(world.Linecast({0, 1, 0}, {0, 1, 4.8f}, &hit, kWallsAndDoors));
  // Reversed: from beyond the wall back towards the origin.
  EXPECT_TRUE(world.Linecast({0, 1, 10}, {0, 1, 0}, &hit, kWallsAndDoors));
  EXPECT_NEAR(hit.distance, 4.9f, 1e-3f);
  EXPECT_FALSE(world.Linecast({0, 1, 0}, {0, 1, 0}, &hit)) << "an empty segment hits nothing";
}

TEST_P(QueryTest, RotatedWallIsHitOnItsSlantedFace) {
  // A second wall turned 45 degrees about y, centred 3 m to the left.
  ColliderId slanted =
      AddBox(world, {-3, 1, 0}, {2, 2, 0.2f}, Layer::Wall, false, 0, Quat::Euler(0, 45, 0));
  ColliderHit hit;
  ASSERT_TRUE(world.Raycast({-3, 1, -3}, {0, 0, 1}, 10, &hit, kWallsAndDoors));
  EXPECT_EQ(hit.collider, slanted);
  // Half the thickness along the diagonal: 0.1 * sqrt(2) before the centre.
  EXPECT_NEAR(hit.distance, 3.0f - 0.1f * std::sqrt(2.0f), 1e-3f);
  EXPECT_NEAR(std::fabs(hit.normal.x), std::sqrt(0.5f), 1e-3f);
}

TEST_P(QueryTest, MovedRemovedAndDisabledCollidersAreSeenAtOnce) {
  ColliderHit hit;
  world.SetPose(wall, Pose{{0, 1, 8}, {}, {1, 1, 1}});
  ASSERT_TRUE(world.Raycast({0, 1, 0}, {0, 0, 1}, 100, &hit, kWallsAndDoors));
  EXPECT_NEAR(hit.distance, 7.9f, 1e-3f);

  world.SetEnabled(door, false);
  EXPECT_FALSE(world.Raycast({0, 1, 0}, {1, 0, 0}, 10, &hit, kWallsAndDoors));
  world.SetEnabled(door, true);
  EXPECT_TRUE(world.Raycast({0, 1, 0}, {1, 0, 0}, 10, &hit, kWallsAndDoors));

  world.SetLayer(door, Layer::Default);
  EXPECT_FALSE(world.Raycast({0, 1, 0}, {1, 0, 0}, 10, &hit, kWallsAndDoors));

  world.RemoveCollider(wall);
  EXPECT_FALSE(world.IsValid(wall));
  EXPECT_FALSE(world.Raycast({0, 1, 0}, {0, 0, 1}, 100, &hit, kWallsAndDoors));
  // The slot is reused, but the old handle stays dead.
  ColliderId again = AddBox(world, {0, 1, 5}, {6, 2, 0.2f}, Layer::Wall);
  EXPECT_FALSE(world.IsValid(wall));
  ASSERT_TRUE(world.Raycast({0, 1, 0}, {0, 0, 1}, 100, &hit, kWallsAndDoors));
  EXPECT_EQ(hit.collider, again);
}

TEST_P(QueryTest, RaysHitSpheresAndCapsulesAndReportTheUserPointer) {
  int marker = 0;
  ColliderDesc d;
  d.shape = ShapeKind::Capsule;
  d.radius = 0.4f;
  d.height = 2.0f;
  d.layer = Layer::AI;
  d.body = 7;
  d.user = &marker;
  ColliderId capsule = world.AddCollider(d, Pose{{0, 0, -3}, {}, {1, 1, 1}});
  ColliderId ball = AddSphere(world, {0, 1.5f, -6}, 0.5f, Layer::AI);
  ColliderHit hit;
  ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, -1}, 10, &hit, Layers::MaskOf(Layer::AI)));
  EXPECT_EQ(hit.collider, capsule);
  EXPECT_EQ(hit.user, &marker);
  EXPECT_NEAR(hit.distance, 2.6f, 1e-3f);
  // The upper cap (centre y 0.6): 0.2 above its centre the surface is sqrt(0.4^2 - 0.2^2) out.
  ASSERT_TRUE(world.Raycast({0, 0.8f, 0}, {0, 0, -1}, 10, &hit, Layers::MaskOf(Layer::AI)));
  EXPECT_EQ(hit.collider, capsule);
  EXPECT_NEAR(hit.distance, 3.0f - std::sqrt(0.12f), 1e-3f);
  ASSERT_TRUE(world.Raycast({0, 1.7f, 0}, {0, 0, -1}, 10, &hit, Layers::MaskOf(Layer::AI)));
  EXPECT_EQ(hit.collider, ball) << "above the capsule's top";
  EXPECT_NEAR(hit.distance, 6.0f - std::sqrt(0.21f), 1e-3f);
}

TEST_P(QueryTest, OverlapSphereFiltersByMaskAndTriggers) {
  struct Case {
    const char* name;
    Vec3 center;
    float radius;
    LayerMask mask;
    TriggerQuery triggers;
    std::vector<ColliderId> expect;
  };
  const Case cases[] = {
      {"nothing near", {0, 1, -3}, 1, kAllLayers, TriggerQuery::UseGlobal, {}},
      {"just short of the wall", {0, 1, 4.35f}, 0.5f, kAllLayers, TriggerQuery::UseGlobal, {}},
      {"touching the wall", {0, 1, 4.45f}, 0.5f, kAllLayers, TriggerQuery::UseGlobal, {wall}},
      {"wall masked out",
       {0, 1, 4.45f},
       0.5f,
       Layers::MaskOf(Layer::Door),
       TriggerQuery::UseGlobal,
       {}},
      {"inside the trigger", {0, 1, 2}, 0.05f, kAllLayers, TriggerQuery::Collide, {trigger}},
      {"trigger ignored", {0, 1, 2}, 0.05f, kAllLayers, TriggerQuery::Ignore, {}},
      {"everything", {1.5f, 1, 2.5f}, 3, kAllLayers, TriggerQuery::Collide, {wall, door, trigger}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<ColliderId> out;
    int n = world.OverlapSphere(c.center, c.radius, out, c.mask, c.triggers);
    EXPECT_EQ(n, static_cast<int>(c.expect.size()));
    EXPECT_EQ(out, c.expect);
  }
}

TEST_P(QueryTest, OverlapBoxHonoursRotationAndFlatBoxes) {
  std::vector<ColliderId> out;
  // A long thin box beside the door: clear when axis-aligned, across the door when turned.
  EXPECT_EQ(world.OverlapBox({3.5f, 1, 0}, {0.05f, 0.5f, 1.5f}, {}, out, kWallsAndDoors), 0);
  EXPECT_EQ(world.OverlapBox({3.5f, 1, 0}, {0.05f, 0.5f, 1.5f}, Quat::Euler(0, 45, 0), out,
                             kWallsAndDoors),
            1);
  EXPECT_EQ(out, std::vector<ColliderId>{door});
  // A flat (zero-height) box still finds what it cuts.
  out.clear();
  EXPECT_EQ(world.OverlapBox({0, 1, 4}, {1, 0, 1.5f}, {}, out, kWallsAndDoors), 1);
  EXPECT_EQ(out, std::vector<ColliderId>{wall});
  out.clear();
  EXPECT_EQ(world.OverlapBox({0, 1, 4}, {1, 0, 0.5f}, {}, out, kWallsAndDoors), 0);
}

TEST_P(QueryTest, OverlapsFindSpheresAndCapsules) {
  ColliderDesc d;
  d.shape = ShapeKind::Capsule;
  d.radius = 0.3f;
  d.height = 1.6f;
  d.layer = Layer::AI;
  ColliderId capsule = world.AddCollider(d, Pose{{-3, 0.8f, -3}, {}, {1, 1, 1}});
  ColliderId ball = AddSphere(world, {-3, 0.5f, -6}, 0.5f, Layer::AI);
  const LayerMask ai = Layers::MaskOf(Layer::AI);
  struct Case {
    const char* name;
    bool box;
    Vec3 center;
    Vec3 extents;  // box half extents, or x = sphere radius
    Quat rotation;
    std::vector<ColliderId> expect;
  };
  const Case cases[] = {
      {"sphere reaches the capsule's side", false, {-3, 0.8f, -2.3f}, {0.45f, 0, 0}, {}, {capsule}},
      {"sphere above the capsule's top", false, {-3, 2.2f, -3}, {0.5f, 0, 0}, {}, {}},
      {"sphere touches the ball", false, {-3, 0.5f, -5}, {0.55f, 0, 0}, {}, {ball}},
      {"box over both", true, {-3, 0.5f, -4.5f}, {0.5f, 0.5f, 1.5f}, {}, {capsule, ball}},
      {"box between them", true, {-3, 0.5f, -4.5f}, {0.5f, 0.5f, 0.6f}, {}, {}},
      {"turned box reaches the ball only",
       true,
       {-2.2f, 0.5f, -5.2f},
       {0.1f, 0.2f, 1.0f},
       Quat::Euler(0, 45, 0),
       {ball}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<ColliderId> out;
    if (c.box)
      world.OverlapBox(c.center, c.extents, c.rotation, out, ai);
    else
      world.OverlapSphere(c.center, c.extents.x, out, ai);
    EXPECT_EQ(out, c.expect);
  }
}

TEST_P(QueryTest, MovingAColliderAnswersAsPlacingItThereDoes) {
  // Each shape moved in three steps (rotation and scale kept, as a mover's steps do, then one
  // with a new rotation) answers every query exactly as the same shape added at its last pose.
  struct Case {
    const char* name;
    ShapeKind shape;
    Quat rotation;
    Vec3 center;
  };
  const Case cases[] = {
      {"box", ShapeKind::Box, Quat::Identity(), {0, 0.2f, 0}},
      {"turned box", ShapeKind::Box, Quat::Euler(0, 30, 0), {0.1f, 0, 0}},
      {"sphere", ShapeKind::Sphere, Quat::Identity(), {0, 0.5f, 0}},
      {"upright capsule", ShapeKind::Capsule, Quat::Identity(), {0, 0.9f, 0}},
      {"tilted capsule", ShapeKind::Capsule, Quat::Euler(40, 0, 0), {0, 0.9f, 0.1f}},
  };
  const Vec3 steps[] = {{0.5f, 0, 1}, {0.25f, 0.1f, 1.5f}, {-1, 0, 2.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ColliderDesc d;
    d.shape = c.shape;
    d.size = {0.6f, 1.2f, 0.4f};
    d.radius = 0.3f;
    d.height = 1.8f;
    d.center = c.center;
    d.layer = Layer::AI;
    PhysicsWorld moved(GetParam()), placed(GetParam());
    ColliderId m = moved.AddCollider(d, Pose{{2, 0, -3}, c.rotation, {1, 1, 1}});
    moved.SetMoving(m, true);
    for (const Vec3& at : steps) {
      moved.SetPose(m, Pose{at, c.rotation, {1, 1, 1}});
      // A query between the steps, as a mover's own sweeps come between its moves.
      std::vector<ColliderId> found;
      EXPECT_EQ(moved.OverlapSphere(at + c.rotation * c.center, 0.05f, found), 1);
    }
    for (int turn = 0; turn < 2; ++turn) {
      const Quat rotation = turn ? c.rotation * Quat::Euler(0, 45, 0) : c.rotation;
      if (turn) moved.SetPose(m, Pose{steps[2], rotation, {1, 1, 1}});
      ColliderId p = placed.AddCollider(d, Pose{steps[2], rotation, {1, 1, 1}});
      placed.SetMoving(p, true);
      for (int q = 0; q < 24; ++q) {
        SCOPED_TRACE(q);
        const Vec3 from = steps[2] + DirectionOfHeading(float(q) * 15.0f) * 3.0f +
                          Vec3{0, 0.3f * float(q % 5), 0};
        const Vec3 to = steps[2] + Vec3{0, 0.8f, 0} - (from - steps[2]) * 0.2f;
        ColliderHit a, b;
        const bool ha = moved.Linecast(from, to, &a), hb = placed.Linecast(from, to, &b);
        ASSERT_EQ(ha, hb);
        if (ha) {
          EXPECT_EQ(a.distance, b.distance);
          EXPECT_EQ(a.normal, b.normal);
        }
        PhysicsWorld::SweepHit sa, sb;
        const bool wa = moved.SweepCapsule(from, to, 0.3f, 1.8f, kAllLayers, {}, &sa);
        const bool wb = placed.SweepCapsule(from, to, 0.3f, 1.8f, kAllLayers, {}, &sb);
        ASSERT_EQ(wa, wb);
        if (wa) {
          EXPECT_EQ(sa.fraction, sb.fraction);
          EXPECT_EQ(sa.normal, sb.normal);
        }
        std::vector<ColliderId> oa, ob;
        EXPECT_EQ(moved.OverlapSphere(to, 0.5f, oa), placed.OverlapSphere(to, 0.5f, ob));
      }
      placed.RemoveCollider(p);
    }
  }
}

TEST_P(QueryTest, CapsuleSweepsSeeEachChangeAtOnce) {
  // The same sweep by the same mover before and after one change to the world: the second
  // answers for the world as it is now, not as it was at the first.
  struct Case {
    const char* name;
    bool hitBefore, hitAfter;
    std::function<void(PhysicsWorld&, ColliderId wall, ColliderId ball)> change;
  };
  const Case cases[] = {
      {"a sphere moved into the path", false, true,
       [](PhysicsWorld& w, ColliderId, ColliderId ball) {
         w.SetPose(ball, Pose{{0, 1, 1.2f}, {}, {1, 1, 1}});
       }},
      {"a box added in the path", false, true,
       [](PhysicsWorld& w, ColliderId, ColliderId) {
         AddBox(w, {0, 1, 1.2f}, {2, 2, 0.2f}, Layer::Wall);
       }},
      {"the wall removed", true, false,
       [](PhysicsWorld& w, ColliderId wall, ColliderId) { w.RemoveCollider(wall); }},
      {"the wall disabled", true, false,
       [](PhysicsWorld& w, ColliderId wall, ColliderId) { w.SetEnabled(wall, false); }},
      {"the wall on a layer off the mask", true, false,
       [](PhysicsWorld& w, ColliderId wall, ColliderId) { w.SetLayer(wall, Layer::Default); }},
      {"the wall made a trigger", true, false,
       [](PhysicsWorld& w, ColliderId wall, ColliderId) { w.SetTrigger(wall, true); }},
      {"the wall moved out of the path", true, false,
       [](PhysicsWorld& w, ColliderId wall, ColliderId) {
         w.SetPose(wall, Pose{{0, 1, 30}, {}, {1, 1, 1}});
       }},
  };
  const LayerMask mask = Layers::MaskOf(Layer::Wall) | Layers::MaskOf(Layer::AI);
  for (const Case& c : cases) {
    for (bool movingWall : {false, true}) {
      SCOPED_TRACE(c.name);
      SCOPED_TRACE(movingWall ? "moving wall" : "static wall");
      PhysicsWorld w(GetParam());
      ColliderId wall = AddBox(w, {0, 1, c.hitBefore ? 1.5f : 8.0f}, {2, 2, 0.2f}, Layer::Wall);
      w.SetMoving(wall, movingWall);  // a moving box stays out of the grid in every path
      ColliderId ball = AddSphere(w, {6, 1, 0}, 0.3f, Layer::AI);
      w.SetMoving(ball, true);
      ColliderDesc d;
      d.shape = ShapeKind::Capsule;
      d.radius = 0.3f;
      d.height = 1.8f;
      d.layer = Layer::AI;
      ColliderId self = w.AddCollider(d, Pose{{0, 1, 0}, {}, {1, 1, 1}});
      w.SetMoving(self, true);
      PhysicsWorld::SweepHit hit;
      const Vec3 from{0, 1, 0}, to{0, 1, 1.2f};
      // Gathered for the place first, as a mover does for its move: what the world gathered
      // must not outlive the change.
      w.PrepareCapsuleQueries({-1, -1, -1}, {1, 3, 3}, mask, self);
      // A push-out first, as a move starts with one, over the same place.
      EXPECT_EQ(w.ComputePenetration(from, 0.3f, 1.8f, mask, self), Vec3{});
      ASSERT_EQ(w.SweepCapsule(from, to, 0.3f, 1.8f, mask, self, &hit), c.hitBefore);
      c.change(w, wall, ball);
      EXPECT_EQ(w.SweepCapsule(from, to, 0.3f, 1.8f, mask, self, &hit), c.hitAfter);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, QueryTest, ::testing::ValuesIn(test::kQueryPaths),
                         test::QueryPathName);

TEST(QueryGridTest, StaticBoxesGoInTheGridAndMovedOnesLeaveIt) {
  PhysicsWorld world;
  for (int i = 0; i < 5; ++i) AddBox(world, {float(i) * 2, 1, 5}, {1, 2, 0.2f}, Layer::Wall);
  ColliderId door = AddBox(world, {0, 1, -5}, {1, 2, 0.2f}, Layer::Door);
  AddBox(world, {0, 1, 9}, {1, 1, 1}, Layer::Wall, false, /*body=*/3);  // on a body: not static
  EXPECT_EQ(world.StaticGridBoxCount(), 6);
  world.SetPose(door, Pose{{0, 1, -6}, {}, {1, 1, 1}});
  EXPECT_EQ(world.StaticGridBoxCount(), 5);
  ColliderHit hit;
  ASSERT_TRUE(world.Raycast({0, 1, 0}, {0, 0, -1}, 10, &hit));
  EXPECT_EQ(hit.collider, door);
  EXPECT_NEAR(hit.distance, 5.9f, 1e-3f);
}

TEST(QueryPrepareTest, PreparedQueriesAnswerAsUnpreparedOnes) {
  // Twin worlds of random boxes (some turned, some tilted) and moving spheres; one gathers a
  // region before each run of capsule queries around it, some of which leave the region. Every
  // answer must be the same to the last bit, which hit included.
  Random rng(31337);
  PhysicsWorld prepared, plain;
  std::vector<ColliderId> ids;
  for (int i = 0; i < 60; ++i) {
    const Vec3 c{rng.Range(-10.0f, 10.0f), rng.Range(0.0f, 2.0f), rng.Range(-10.0f, 10.0f)};
    const Vec3 size{rng.Range(0.2f, 5.0f), rng.Range(0.2f, 2.5f), rng.Range(0.2f, 5.0f)};
    const Quat rot = i % 7 == 0   ? Quat::Euler(rng.Range(0.0f, 50.0f), rng.Range(0.0f, 360.0f), 0)
                     : i % 3 == 0 ? Quat::Euler(0, rng.Range(0.0f, 360.0f), 0)
                                  : Quat::Identity();
    const ColliderId a = AddBox(prepared, c, size, Layer::Wall, false, 0, rot);
    EXPECT_EQ(AddBox(plain, c, size, Layer::Wall, false, 0, rot), a);
    ids.push_back(a);
  }
  for (int i = 0; i < 8; ++i) {
    const Vec3 c{rng.Range(-10.0f, 10.0f), 1.0f, rng.Range(-10.0f, 10.0f)};
    const ColliderId a = AddSphere(prepared, c, 0.4f, Layer::AI);
    EXPECT_EQ(AddSphere(plain, c, 0.4f, Layer::AI), a);
    prepared.SetMoving(a, true);
    plain.SetMoving(a, true);
  }
  const LayerMask mask = Layers::MaskOf(Layer::Wall) | Layers::MaskOf(Layer::AI);
  int hits = 0;
  for (int q = 0; q < 300; ++q) {
    SCOPED_TRACE(q);
    const Vec3 at{rng.Range(-9.0f, 9.0f), rng.Range(0.8f, 2.0f), rng.Range(-9.0f, 9.0f)};
    const Vec3 half{rng.Range(0.5f, 2.0f), rng.Range(1.0f, 2.0f), rng.Range(0.5f, 2.0f)};
    prepared.PrepareCapsuleQueries(at - half, at + half, mask, {});
    for (int k = 0; k < 4; ++k) {
      const Vec3 end = at + DirectionOfHeading(rng.Range(0.0f, 360.0f)) * rng.Range(0.0f, 3.0f) +
                       Vec3{0, rng.Range(-0.5f, 0.5f), 0};
      PhysicsWorld::SweepHit a, b;
      const bool ha = prepared.SweepCapsule(at, end, 0.3f, 1.8f, mask, {}, &a);
      ASSERT_EQ(ha, plain.SweepCapsule(at, end, 0.3f, 1.8f, mask, {}, &b));
      hits += ha;
      if (ha) {
        EXPECT_EQ(a.fraction, b.fraction);
        EXPECT_EQ(a.normal, b.normal);
        EXPECT_EQ(a.collider, b.collider);
      }
      EXPECT_EQ(prepared.ComputePenetration(end, 0.3f, 1.8f, mask, {}),
                plain.ComputePenetration(end, 0.3f, 1.8f, mask, {}));
    }
    if (q % 50 == 49) {  // a change between runs: the next gathering starts afresh
      const Pose p{{rng.Range(-8.0f, 8.0f), 1, rng.Range(-8.0f, 8.0f)}, {}, {1, 1, 1}};
      prepared.SetPose(ids[size_t(q) % ids.size()], p);
      plain.SetPose(ids[size_t(q) % ids.size()], p);
    }
  }
  EXPECT_GT(hits, 200) << "enough sweeps hit to mean something";
}

TEST(QueryPrepareTest, AWalkingMoversPreparedQueriesAnswerAsUnpreparedOnes) {
  // A mover's capsule walks a little each step through twin worlds of random boxes, gathering
  // around its move first in one of them as CharacterMover does, so that its next gatherings
  // can reuse the boxes found before. Now and then a box is added right ahead of it, or one is
  // removed or moved away: the next sweeps must see the world as it is, to the last bit.
  Random rng(4242);
  PhysicsWorld prepared, plain;
  std::vector<ColliderId> ids;
  auto addBox = [&](Vec3 c, Vec3 size, Quat rot) {
    const ColliderId a = AddBox(prepared, c, size, Layer::Wall, false, 0, rot);
    EXPECT_EQ(AddBox(plain, c, size, Layer::Wall, false, 0, rot), a);
    ids.push_back(a);
  };
  for (int i = 0; i < 40; ++i)
    addBox({rng.Range(-10.0f, 10.0f), rng.Range(0.0f, 2.0f), rng.Range(-10.0f, 10.0f)},
           {rng.Range(0.2f, 4.0f), rng.Range(0.2f, 2.5f), rng.Range(0.2f, 4.0f)},
           i % 3 == 0 ? Quat::Euler(0, rng.Range(0.0f, 360.0f), 0) : Quat::Identity());
  ColliderDesc d;
  d.shape = ShapeKind::Capsule;
  d.radius = 0.3f;
  d.height = 1.8f;
  d.layer = Layer::AI;
  Vec3 at{0, 1, 0};
  const ColliderId self = prepared.AddCollider(d, Pose{at, {}, {1, 1, 1}});
  ASSERT_EQ(plain.AddCollider(d, Pose{at, {}, {1, 1, 1}}), self);
  prepared.SetMoving(self, true);
  plain.SetMoving(self, true);
  const LayerMask mask = Layers::MaskOf(Layer::Wall);
  float heading = 0.0f;
  int hits = 0;
  for (int step = 0; step < 600; ++step) {
    SCOPED_TRACE(step);
    if (step % 40 == 0) heading = rng.Range(0.0f, 360.0f);
    const Vec3 move = DirectionOfHeading(heading) * 0.06f;
    if (step % 25 == 24) {
      // A change just ahead: a new box across the way, or an old one gone or moved away.
      const int kind = step / 25 % 3;
      if (kind == 0) {
        addBox(at + move * 4.0f, {1.0f, 2.0f, 1.0f}, Quat::Identity());
      } else if (kind == 1) {
        prepared.RemoveCollider(ids[size_t(step) % ids.size()]);
        plain.RemoveCollider(ids[size_t(step) % ids.size()]);
      } else {
        const Pose p{{rng.Range(-8.0f, 8.0f), 1, rng.Range(-8.0f, 8.0f)}, {}, {1, 1, 1}};
        prepared.SetPose(ids[size_t(step) % ids.size()], p);
        plain.SetPose(ids[size_t(step) % ids.size()], p);
      }
    }
    const Vec3 reach{0.5f, 1.3f, 0.5f};
    prepared.PrepareCapsuleQueries(at - reach, at + reach, mask, self);
    for (const Vec3 to : {at + move, at + move * 3.0f, at + Vec3{0, -0.3f, 0}}) {
      PhysicsWorld::SweepHit a, b;
      const bool ha = prepared.SweepCapsule(at, to, 0.3f, 1.8f, mask, self, &a);
      ASSERT_EQ(ha, plain.SweepCapsule(at, to, 0.3f, 1.8f, mask, self, &b));
      hits += ha;
      if (ha) {
        EXPECT_EQ(a.fraction, b.fraction);
        EXPECT_EQ(a.normal, b.normal);
        EXPECT_EQ(a.collider, b.collider);
      }
    }
    EXPECT_EQ(prepared.ComputePenetration(at, 0.3f, 1.8f, mask, self),
              plain.ComputePenetration(at, 0.3f, 1.8f, mask, self));
    // Walks on, through what it meets (the queries are the point here, not the walk), and
    // wraps around to stay among the boxes.
    at += move;
    if (std::fabs(at.x) > 9.0f || std::fabs(at.z) > 9.0f) at = {-at.x * 0.9f, 1, -at.z * 0.9f};
    prepared.SetPose(self, Pose{at, {}, {1, 1, 1}});
    plain.SetPose(self, Pose{at, {}, {1, 1, 1}});
  }
  EXPECT_GT(hits, 60) << "enough sweeps hit to mean something";
}

TEST(QueryInputTest, BadSizesAndPosesFallBackSafely) {
  PhysicsWorld world;
  ColliderDesc d;
  d.size = {-1, std::numeric_limits<float>::quiet_NaN(), 1};
  d.layer = 99;
  ColliderId id =
      world.AddCollider(d, Pose{{std::numeric_limits<float>::infinity(), 0, 0}, {}, {1, 1, 1}});
  ASSERT_TRUE(world.IsValid(id));
  EXPECT_EQ(world.Describe(id)->layer, Layer::Default);
  EXPECT_EQ(world.PoseOf(id)->position, Vec3{});
  std::vector<ColliderId> out;
  EXPECT_EQ(world.OverlapSphere({0, 0, 0}, -1, out), 0);
  ColliderHit hit;
  EXPECT_FALSE(world.Raycast({0, 0, -1}, {0, 0, 1}, -5, &hit));
  world.RemoveCollider(id);
  world.RemoveCollider(id);  // twice is harmless
  world.SetPose(id, Pose{});
  EXPECT_EQ(world.Describe(id), nullptr);
}

TEST(QueryInputTest, NonFinitePosesLeaveTheColliderWhereItWas) {
  // A new position alone (the rotation and scale kept, as a mover's steps) and a whole new pose
  // are checked alike: any part that is not a number leaves the collider as it was.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const Quat turned = Quat::Euler(0, 30, 0);
  const struct {
    const char* name;
    Pose pose;
  } cases[] = {
      {"position only, not a number", Pose{{nan, 0, 5}, {}, {1, 1, 1}}},
      {"position only, infinite", Pose{{0, -inf, 5}, {}, {1, 1, 1}}},
      {"turned, position infinite", Pose{{0, 0, inf}, turned, {1, 1, 1}}},
      {"rotation not a number", Pose{{0, 0, 6}, Quat{nan, 0, 0, 1}, {1, 1, 1}}},
      {"scale infinite", Pose{{0, 0, 6}, {}, {1, inf, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsWorld world;
    const ColliderId box = AddBox(world, {0, 0, 5}, {1, 1, 1}, Layer::Wall);
    world.SetMoving(box, true);
    world.SetPose(box, c.pose);
    EXPECT_EQ(world.PoseOf(box)->position, (Vec3{0, 0, 5}));
    EXPECT_EQ(world.PoseOf(box)->rotation, Quat::Identity());
    EXPECT_EQ(world.PoseOf(box)->scale, Vec3::One());
    ColliderHit hit;
    ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, 10, &hit));
    EXPECT_EQ(hit.collider, box);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
  }
}

}  // namespace
}  // namespace cubby
