// The capsule character mover: standing, sliding, doorways, no tunnelling at game speeds, the
// layer matrix, push-out, steps and slopes, on each query path.
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "engine/physics/CharacterMover.h"

namespace cubby {
namespace {

using test::AddBox;
using test::AddFloor;

// One frame at 30 frames a second, the default step for Walk.
constexpr float kDt = 1.0f / 30.0f;

// Every case runs on each query path (see test::kQueryPaths).
class CharacterMoverTest : public ::testing::TestWithParam<PhysicsSettings> {};

// A hider-sized mover: centre (0, 0.4, 0), radius 0.25, height 0.8, so its feet are at position.
void MakeHider(CharacterMover& m, Vec3 at) {
  m.SetCenter({0, 0.4f, 0});
  m.SetRadius(0.25f);
  m.SetHeight(0.8f);
  // Between the 30 and 75 degree ramps of the slope test, so one can be climbed and the other
  // cannot.
  m.slopeLimit = 60;
  m.SetPosition(at);
}

void Walk(CharacterMover& m, Vec3 velocity, float seconds, float dt = kDt) {
  // The time is summed in floats, so rounding can add one step more than expected. At 3 m/s that
  // is 0.1 m, which is why distance checks leave some room.
  for (float t = 0; t < seconds; t += dt) m.SimpleMove(velocity, dt);
}

TEST_P(CharacterMoverTest, FallsOntoTheFloorAndStands) {
  PhysicsWorld w(GetParam());
  AddFloor(w);
  CharacterMover m(w, Layer::Player);
  MakeHider(m, {0, 2, 0});
  // One frame is too short to fall 2 m, so the first move reports no ground. The fall takes well
  // under the 2 s walked next.
  EXPECT_FALSE(m.SimpleMove({}, kDt));
  Walk(m, {}, 2);
  EXPECT_TRUE(m.isGrounded());
  EXPECT_NEAR(m.position().y, 0.0f, 0.05f);
  // The mover may rest slightly above the floor but not below it.
  EXPECT_GE(m.position().y, 0.0f);
  EXPECT_TRUE(m.collisionFlags() & CollisionFlags::Below);
  // Walking on level ground keeps it there.
  Walk(m, {3, 0, 0}, 1);
  EXPECT_TRUE(m.isGrounded());
  EXPECT_NEAR(m.position().y, 0.0f, 0.05f);
  EXPECT_NEAR(m.position().x, 3.0f, 0.15f);
  EXPECT_NEAR(m.velocity().x, 3.0f, 0.01f);
}

TEST_P(CharacterMoverTest, WalksOffALedgeAndFalls) {
  PhysicsWorld w(GetParam());
  // The top is at y = 0 and the edge at x = 1. There is no floor beneath, so nothing stops the
  // fall once the capsule is past the edge.
  AddBox(w, {0, -0.5f, 0}, {2, 1, 2}, Layer::Default);
  CharacterMover m(w, Layer::Player);
  MakeHider(m, {0, 0.01f, 0});
  Walk(m, {}, 0.2f);
  ASSERT_TRUE(m.isGrounded());
  Walk(m, {4, 0, 0}, 1);
  EXPECT_FALSE(m.isGrounded());
  EXPECT_LT(m.position().y, -1.0f);
}

TEST_P(CharacterMoverTest, SlidesAlongAWallInsteadOfStopping) {
  PhysicsWorld w(GetParam());
  AddFloor(w);
  AddBox(w, {0, 1, 1.1f}, {20, 2, 0.2f}, Layer::Wall);  // face at z = 1
  CharacterMover m(w, Layer::Player);
  MakeHider(m, {0, 0, 0});
  Walk(m, {4, 0, 4}, 1);
  // The wall's face is at z = 1 and the capsule's radius is 0.25, so its centre may get no further
  // than 0.75. The lower limit of 0.6 shows that it did reach the wall.
  EXPECT_LE(m.position().z, 1.0f - 0.25f + 1e-3f);
  EXPECT_GT(m.position().z, 0.6f);
  EXPECT_GT(m.position().x, 3.5f) << "the sideways part of the move is kept";
  EXPECT_TRUE(m.collisionFlags() & CollisionFlags::Sides);
  EXPECT_TRUE(m.isGrounded());
}

TEST_P(CharacterMoverTest, StopsInACorner) {
  PhysicsWorld w(GetParam());
  AddFloor(w);
  AddBox(w, {0, 1, 1.1f}, {20, 2, 0.2f}, Layer::Wall);
  AddBox(w, {1.1f, 1, 0}, {0.2f, 2, 20}, Layer::Wall);
  CharacterMover m(w, Layer::Player);
  MakeHider(m, {0, 0, 0});
  Walk(m, {5, 0, 5}, 1);
  // The two faces are at x = 1 and z = 1. Less the radius of 0.25, the centre comes to rest at
  // 0.75 on both axes.
  EXPECT_NEAR(m.position().x, 0.75f, 0.03f);
  EXPECT_NEAR(m.position().z, 0.75f, 0.03f);
}

// Two wall pieces across +z at z = 3 leaving a gap of the given width centred on x = 0.
void AddDoorway(PhysicsWorld& w, float gap) {
  // Each piece is 10 m long, so a centre at gap / 2 + 5 puts its inner end exactly at gap / 2. For
  // a gap of 0.8 the right piece runs from x = 0.4 to 10.4.
  AddBox(w, {-(gap / 2 + 5), 1, 3}, {10, 2, 0.2f}, Layer::Wall);
  AddBox(w, {gap / 2 + 5, 1, 3}, {10, 2, 0.2f}, Layer::Wall);
}

TEST_P(CharacterMoverTest, DoorwaysWideEnoughLetItThrough) {
  struct Case {
    const char* name;
    float gap;
    float startX;
    Vec3 velocity;
    bool passes;
  };
  // The capsule is 0.5 m wide, so a 0.8 m gap leaves 0.15 m on each side, and a start 0.12 off
  // centre just fits. The slanted walk gains 0.18 in x over the 3 m to the wall, going from -0.1
  // to 0.08.
  const Case cases[] = {
      {"0.8 m, straight", 0.8f, 0, {0, 0, 5}, true},
      {"0.8 m, off centre", 0.8f, 0.12f, {0, 0, 5}, true},
      {"0.8 m, at 8 m/s", 0.8f, 0, {0, 0, 8}, true},
      {"0.8 m, slightly slanted", 0.8f, -0.1f, {0.3f, 0, 5}, true},
      {"0.4 m is too narrow", 0.4f, 0, {0, 0, 5}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsWorld w(GetParam());
    AddFloor(w);
    AddDoorway(w, c.gap);
    CharacterMover m(w, Layer::Player);
    MakeHider(m, {c.startX, 0, 0});
    Walk(m, c.velocity, 1.5f);
    if (c.passes)
      EXPECT_GT(m.position().z, 4.0f);
    else
      EXPECT_LT(m.position().z, 2.9f) << "held at the gap's edges";
    // Squeezing past or against the door posts must not lift the capsule or press it into the
    // floor.
    EXPECT_NEAR(m.position().y, 0.0f, 0.05f);
  }
}

TEST_P(CharacterMoverTest, NeverTunnelsThroughAThinWallAtGameSpeeds) {
  struct Case {
    const char* name;
    float speed, dt, thickness;
    Vec3 dir;
  };
  // At 15 m/s a 1/30 s step covers 0.5 m, and the 1/3 s step covers 5 m, far more than any of
  // these walls is thick. Testing just the end of each step would miss them. The diagonal has
  // length 1, so its speed is still 15; it drifts about 18 m sideways, short of the wall's end at
  // x = 20.
  const Case cases[] = {
      {"15 m/s at 30 fps, 10 cm wall", 15, 1 / 30.0f, 0.1f, {0, 0, 1}},
      {"15 m/s at 30 fps, 2 cm wall", 15, 1 / 30.0f, 0.02f, {0, 0, 1}},
      {"15 m/s, one slow 1/3 s frame", 15, 1 / 3.0f, 0.05f, {0, 0, 1}},
      {"15 m/s diagonal", 15, 1 / 30.0f, 0.05f, {0.6f, 0, 0.8f}},
      {"10 m/s at 60 fps", 10, 1 / 60.0f, 0.05f, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsWorld w(GetParam());
    AddFloor(w);
    AddBox(w, {0, 1, 5}, {40, 2, c.thickness}, Layer::Wall);
    CharacterMover m(w, Layer::Player);
    MakeHider(m, {0, 0, 0});
    Walk(m, c.dir * c.speed, 2.0f, c.dt);
    // The wall's near face less the capsule's radius, with a millimetre to spare. The check after
    // it makes sure the mover got as far as the wall.
    EXPECT_LT(m.position().z, 5.0f - c.thickness / 2 - 0.25f + 1e-3f);
    EXPECT_GT(m.position().z, 4.0f);
  }
}

TEST_P(CharacterMoverTest, WalksThroughWallsWhileTheMatrixSaysSo) {
  PhysicsWorld w(GetParam());
  AddFloor(w);
  AddBox(w, {0, 1, 3}, {20, 2, 0.2f}, Layer::Wall);
  AddBox(w, {0, 1, 6}, {20, 2, 0.2f}, Layer::Door);
  CharacterMover player(w, Layer::Player);
  CharacterMover ai(w, Layer::AI);
  // The movers start 4 m apart in x, so neither gets in the other's way.
  MakeHider(player, {-2, 0, 0});
  MakeHider(ai, {2, 0, 0});

  w.IgnoreLayerCollision(Layer::Player, Layer::Wall);
  // At 5 m/s this is enough to reach z = 6 unhindered. The faces are 0.1 m before each centre and
  // the radius is 0.25, so the wall holds a mover at 2.65 and the door at 5.65.
  Walk(player, {0, 0, 5}, 1.2f);
  Walk(ai, {0, 0, 5}, 1.2f);
  EXPECT_GT(player.position().z, 4.0f) << "through the wall";
  EXPECT_LT(player.position().z, 6.0f - 0.35f + 1e-3f) << "but not the door";
  EXPECT_LT(ai.position().z, 3.0f - 0.35f + 1e-3f) << "other layers still collide";

  w.IgnoreLayerCollision(Layer::Player, Layer::Wall, false);
  // The player is beyond the wall by now and has to go back in front of it for the restored
  // collision to show.
  player.SetPosition({-2, 0, 0});
  Walk(player, {0, 0, 5}, 1.2f);
  EXPECT_LT(player.position().z, 3.0f - 0.35f + 1e-3f) << "blocked again once switched back";
}

TEST_P(CharacterMoverTest, StartingInsideAWallPushesOut) {
  PhysicsWorld w(GetParam());
  AddFloor(w);
  AddBox(w, {0, 1, 1}, {20, 2, 0.4f}, Layer::Wall);  // faces at z = 0.8 and 1.2
  CharacterMover m(w, Layer::Player);
  MakeHider(m, {0, 0, 0.7f});  // 0.15 m into the wall
  // The velocity is zero, so the change in z comes from the push-out alone. It has to go back out
  // of the near face, to 0.55 or less.
  m.SimpleMove({}, kDt);
  EXPECT_LE(m.position().z, 0.8f - 0.25f + 1e-3f);
  Walk(m, {2, 0, 0}, 0.5f);
  EXPECT_GT(m.position().x, 0.9f) << "it can move on once outside";
}

TEST_P(CharacterMoverTest, StepsUpLowLedgesButNotHighOnes) {
  struct Case {
    float ledge;
    bool climbs;
  };
  // The heights lie on either side of the mover's own step limit, which this test leaves at its
  // default.
  for (Case c : {Case{0.2f, true}, Case{0.5f, false}}) {
    SCOPED_TRACE(c.ledge);
    PhysicsWorld w(GetParam());
    AddFloor(w);
    AddBox(w, {0, c.ledge / 2, 3}, {4, c.ledge, 2}, Layer::Default);
    CharacterMover m(w, Layer::Player);
    MakeHider(m, {0, 0, 0});
    // About 3.2 m of walking. The ledge runs from z = 2 to 4, so a mover that climbed is still on
    // top when its height is checked.
    Walk(m, {0, 0, 4}, 0.8f);
    if (c.climbs) {
      EXPECT_GT(m.position().z, 3.0f);
      EXPECT_NEAR(m.position().y, c.ledge, 0.05f);
    } else {
      EXPECT_LT(m.position().z, 2.0f);
    }
  }
}

TEST_P(CharacterMoverTest, ClimbsWalkableSlopesOnly) {
  struct Case {
    float degrees;
    bool climbs;
  };
  for (Case c : {Case{30, true}, Case{75, false}}) {
    SCOPED_TRACE(c.degrees);
    PhysicsWorld w(GetParam());
    AddFloor(w);
    // A ramp rising towards +z, its lower edge near z = 2.
    float len = 6;
    float rad = c.degrees * kDeg2Rad;
    // Places the ramp so that its lower end stays near the floor at z = 2 whatever the angle. At
    // 30 degrees the centre is at about y = 1.45, z = 4.6.
    Vec3 center{0, std::sin(rad) * len / 2 - 0.05f, 2 + std::cos(rad) * len / 2};
    // The negative turn about x raises the end towards +z.
    AddBox(w, center, {4, 0.1f, len}, Layer::Default, false, 0, Quat::Euler(-c.degrees, 0, 0));
    CharacterMover m(w, Layer::Player);
    MakeHider(m, {0, 0, 0});
    Walk(m, {0, 0, 3}, 2.5f);
    if (c.climbs)
      EXPECT_GT(m.position().y, 1.0f);
    else
      EXPECT_LT(m.position().y, 0.6f);
  }
}

TEST_P(CharacterMoverTest, BadInputIsRefusedWithoutMoving) {
  PhysicsWorld w(GetParam());
  AddFloor(w);
  CharacterMover m(w, Layer::Player);
  MakeHider(m, {0, 0, 0});
  const float nan = std::numeric_limits<float>::quiet_NaN();
  m.SimpleMove({nan, 0, 0}, kDt);
  m.Move({0, nan, 0});
  m.SimpleMove({1, 0, 0}, -1);
  m.SetPosition({nan, 0, 0});
  // An exact comparison: a refused call must leave no trace, not even a small drop from gravity.
  EXPECT_EQ(m.position(), Vec3{});
  m.SetRadius(-1);
  EXPECT_GT(m.radius(), 0.0f);
  // A capsule is two half spheres and what lies between them, so its height cannot be less than
  // twice its radius.
  EXPECT_GE(m.height(), 2 * m.radius());
}

TEST_P(CharacterMoverTest, ItsCapsuleIsACollider) {
  PhysicsWorld w(GetParam());
  CharacterMover m(w, Layer::AI, /*body=*/5);
  MakeHider(m, {1, 0, 1});
  ColliderHit hit;
  ASSERT_TRUE(w.Raycast({1, 0.4f, -2}, {0, 0, 1}, 10, &hit, Layers::MaskOf(Layer::AI)));
  EXPECT_EQ(hit.collider, m.collider());
  // The ray starts at z = -2 and the capsule's axis is at z = 1. That is 3 m, less the radius of
  // 0.25. No move has been made, so setting the position must be enough to bring the collider
  // along.
  EXPECT_NEAR(hit.distance, 2.75f, 1e-3f);
  m.SetEnabled(false);
  EXPECT_FALSE(w.Raycast({1, 0.4f, -2}, {0, 0, 1}, 10, &hit, Layers::MaskOf(Layer::AI)));
}

// Runs each TEST_P above once for every entry of kQueryPaths; the entry reaches the test through
// GetParam.
INSTANTIATE_TEST_SUITE_P(Paths, CharacterMoverTest, ::testing::ValuesIn(test::kQueryPaths),
                         test::QueryPathName);

}  // namespace
}  // namespace cubby
