// Trigger pairs on the physics step: enter and exit once each, in a stable order, only for pairs
// the layer matrix lets collide and where something moves.
#include <gtest/gtest.h>

#include <vector>

#include "PhysicsFixture.h"

namespace cubby {
namespace {

using test::AddBox;
using test::AddSphere;

// Steps a small physics world by hand and compares the trigger events of each step with an exact
// list. The tests place overlapping or distant colliders, teleport them with MoveTo, and let
// Events run one step and reduce its result to kind and pair. Events describe the change since the
// step before, so the order of moves and steps within a test matters. Each test, and each table
// row, builds its own PhysicsWorld, so no pair carries over.
struct Seen {
  TriggerEventKind kind;
  ColliderId first, second;
  bool operator==(const Seen&) const = default;
};

// Advances the world by one step on each call, so it cannot be used to look at the same step
// twice. The user pointers are dropped here; the one check on them calls Step directly.
std::vector<Seen> Events(PhysicsWorld& w) {
  std::vector<Seen> out;
  for (const TriggerEvent& e : w.Step()) out.push_back({e.kind, e.first, e.second});
  return out;
}

// Replaces the whole pose, so rotation goes back to its default and scale to one. Nothing is
// reported until the next step.
void MoveTo(PhysicsWorld& w, ColliderId id, Vec3 p) { w.SetPose(id, Pose{p, {}, {1, 1, 1}}); }

constexpr auto Enter = TriggerEventKind::Enter;
constexpr auto Exit = TriggerEventKind::Exit;

TEST(TriggerTest, EnterOnceStayQuietExitOnce) {
  PhysicsWorld w;
  int coinTag = 0;
  ColliderDesc coinDesc;
  coinDesc.shape = ShapeKind::Sphere;
  coinDesc.radius = 0.5f;
  coinDesc.isTrigger = true;
  coinDesc.user = &coinTag;
  ColliderId coin = w.AddCollider(coinDesc, Pose{{0, 0.5f, 3}, {}, {1, 1, 1}});
  ColliderId body = AddSphere(w, {0, 0.5f, 0}, 0.3f, Layer::Player, false, /*body=*/1);

  EXPECT_TRUE(Events(w).empty());
  // The radii add up to 0.5 + 0.3 = 0.8. The start was 3 away from the coin, this is 0.5 away and
  // so inside; 3.1 below is still inside, and 5 is 2 away and outside.
  MoveTo(w, body, {0, 0.5f, 2.5f});
  const auto& events = w.Step();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, Enter);
  EXPECT_EQ(events[0].first, coin);
  EXPECT_EQ(events[0].second, body);
  EXPECT_EQ(events[0].firstUser, &coinTag);
  MoveTo(w, body, {0, 0.5f, 3.1f});
  EXPECT_TRUE(Events(w).empty()) << "staying inside raises nothing";
  MoveTo(w, body, {0, 0.5f, 5});
  EXPECT_EQ(Events(w), (std::vector<Seen>{{Exit, coin, body}}));
  EXPECT_TRUE(Events(w).empty());
}

TEST(TriggerTest, ExitsComeBeforeEntersEachSortedByPair) {
  PhysicsWorld w;
  ColliderId a = AddBox(w, {0, 0, 0}, {1, 1, 1}, Layer::Default, true);
  ColliderId b = AddBox(w, {0, 0, 5}, {1, 1, 1}, Layer::Default, true);
  ColliderId c = AddBox(w, {0.2f, 0, 5}, {1, 1, 1}, Layer::Default, true);
  ColliderId mover = AddSphere(w, {0, 0, 0}, 0.2f, Layer::AI, false, 2);
  // Boxes b and c overlap each other as well, yet no pair of them is expected, since neither
  // belongs to a moving body.
  EXPECT_EQ(Events(w), (std::vector<Seen>{{Enter, a, mover}}));
  MoveTo(w, mover, {0.1f, 0, 5});
  EXPECT_EQ(Events(w), (std::vector<Seen>{{Exit, a, mover}, {Enter, b, mover}, {Enter, c, mover}}));
}

TEST(TriggerTest, WhichPairsCount) {
  struct Case {
    const char* name;
    bool triggerA, triggerB;
    BodyId bodyA, bodyB;
    int layerB;
    bool ignoreLayers;
    bool expectPair;
  };
  const Case cases[] = {
      {"trigger and moving solid", true, false, 0, 1, Layer::Player, false, true},
      {"two triggers, one moving", true, true, 0, 1, Layer::PlayerTrigger, false, true},
      {"two solids never pair", false, false, 0, 1, Layer::Player, false, false},
      {"nothing moves", true, false, 0, 0, Layer::Player, false, false},
      {"same body", true, false, 4, 4, Layer::Player, false, false},
      {"layers switched off", true, false, 0, 1, Layer::Player, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsWorld w;
    // Set before the colliders exist, so the very first step already has to respect it.
    if (c.ignoreLayers) w.IgnoreLayerCollision(Layer::Default, c.layerB);
    AddBox(w, {0, 0, 0}, {1, 1, 1}, Layer::Default, c.triggerA, c.bodyA);
    // The centre lies 0.4 from the box's centre, so the shapes overlap in every row and a missing
    // pair can only come from the pairing rules.
    AddSphere(w, {0, 0, 0.4f}, 0.3f, c.layerB, c.triggerB, c.bodyB);
    w.Step();
    EXPECT_EQ(w.TriggerPairs().size(), c.expectPair ? 1u : 0u);
  }
}

TEST(TriggerTest, DisablingOrRemovingEndsAPairSilentlyAndReEnablingEntersAgain) {
  PhysicsWorld w;
  ColliderId coin = AddBox(w, {0, 0, 0}, {1, 1, 1}, Layer::Default, true);
  ColliderId body = AddSphere(w, {0, 0, 0}, 0.3f, Layer::Player, false, 1);
  EXPECT_EQ(Events(w).size(), 1u);
  w.SetEnabled(coin, false);
  EXPECT_TRUE(Events(w).empty());
  EXPECT_TRUE(w.TriggerPairs().empty());
  // The pair was forgotten while the coin was off, so it counts as new although nothing has moved.
  w.SetEnabled(coin, true);
  EXPECT_EQ(Events(w), (std::vector<Seen>{{Enter, coin, body}}));
  w.RemoveCollider(body);
  EXPECT_TRUE(Events(w).empty());
}

TEST(TriggerTest, LayerSwitchTakesEffectOnTheNextStep) {
  PhysicsWorld w;
  ColliderId door = AddBox(w, {0, 0, 0}, {1, 2, 0.2f}, Layer::Door, true);
  ColliderId trig = AddSphere(w, {0, 0, 0}, 0.3f, Layer::PlayerTrigger, true, 1);
  EXPECT_EQ(Events(w).size(), 1u);
  w.IgnoreLayerCollision(Layer::PlayerTrigger, Layer::Door);
  // Unlike disabling a collider, switching the layers off does report an Exit for a pair that was
  // inside.
  EXPECT_EQ(Events(w), (std::vector<Seen>{{Exit, door, trig}}));
  w.IgnoreLayerCollision(Layer::PlayerTrigger, Layer::Door, false);
  EXPECT_EQ(Events(w), (std::vector<Seen>{{Enter, door, trig}}));
}

}  // namespace
}  // namespace cubby
