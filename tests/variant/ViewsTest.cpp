// The view shapes, the doors, and the screens' arithmetic: clipped fans and their texture
// coordinates, what a seeker sees, the door's push and swing, the timer text, the seeker marker
// and the hider slots.
#include <gtest/gtest.h>

#include <cmath>

#include "core/LayerUtils.h"
#include "engine/anim/Animator.h"
#include "engine/anim/PoseClip.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/Mesh.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"
#include "variant/DoorView.h"
#include "variant/EnemyController.h"
#include "variant/GameHud.h"
#include "variant/PlayStates.h"
#include "variant/RadarView.h"
#include "variant/UnitView.h"

namespace cubby::variant {
namespace {

// A seeker at the origin facing +z with both shapes, on a world of boxes and bodies.
class SightTest : public ::testing::Test {
 protected:
  void SetUp() override {
    seeker = world.CreateGameObject("Seeker");
    auto* body = seeker->AddComponent<CapsuleCollider>();
    body->SetRadius(0.35f);
    body->SetHeight(1.4f);
    body->SetCenter({0, 0.7f, 0});
    cone = world.CreateGameObject("Radar", seeker->transform())->AddComponent<RadarView>();
    disc = world.CreateGameObject("Disc", seeker->transform())->AddComponent<CircleRadarView>();
  }
  void Wall(Vec3 centre, Vec3 size) {
    GameObject* w = world.CreateGameObject("Wall");
    w->SetLayer(Layer::Wall);
    w->transform()->SetPosition(centre);
    w->AddComponent<BoxCollider>()->SetSize(size);
  }
  GameObject* Victim(Vec3 at) {
    GameObject* v = world.CreateGameObject("Victim");
    v->SetLayer(core::LayerUtils::GetVictimLayer(true));
    v->transform()->SetPosition(at);
    auto* c = v->AddComponent<CapsuleCollider>();
    c->SetRadius(0.3f);
    c->SetHeight(1.4f);
    c->SetCenter({0, 0.7f, 0});
    return v;
  }
  World world;
  GameObject* seeker = nullptr;
  RadarView* cone = nullptr;
  CircleRadarView* disc = nullptr;
};

TEST_F(SightTest, AConeInTheOpenStaysWholeAndIsNotRecomputed) {
  for (int i = 0; i < 6; ++i) world.Tick(1.0f / 30);
  EXPECT_EQ(cone->castPasses(), 0);
  EXPECT_EQ(disc->castPasses(), 0);
  EXPECT_EQ(cone->clippedVertices(), cone->vertices());
  EXPECT_EQ(cone->vertices()[5], (Vec3{0, 0, 4.5f}));
  EXPECT_EQ(cone->vertices()[1], (Vec3{-2.5f, 0, 4.5f}));
}

TEST_F(SightTest, AWallShortensOnlyTheRaysItCutsAndTheirTipsKeepProportionalUvs) {
  // A wall across the right half of the cone, 2 m ahead (its near face at z = 2).
  Wall({2.5f, 0.7f, 2.2f}, {4.0f, 1.4f, 0.4f});
  cone->Clip();
  const auto& v = cone->clippedVertices();
  const auto& uv = cone->clippedUvs();
  for (int i = 1; i <= 9; ++i) {
    Vec3 full = cone->vertices()[static_cast<size_t>(i)];
    bool cut =
        full.x * 2.0f / full.z > 0.5f;  // the ray meets the wall's face (x from 0.5 at z = 2)
    if (!cut) {
      EXPECT_EQ(v[static_cast<size_t>(i)], full) << i;
      EXPECT_FLOAT_EQ(uv[static_cast<size_t>(i)].y, 1.0f) << i;
      continue;
    }
    EXPECT_NEAR(v[static_cast<size_t>(i)].z, 2.0f, 0.02f) << i;
    // Same direction, shorter; the texture coordinate follows the cut point.
    EXPECT_NEAR(v[static_cast<size_t>(i)].x / v[static_cast<size_t>(i)].z, full.x / full.z, 1e-3f);
    EXPECT_NEAR(uv[static_cast<size_t>(i)].x, 0.5f + v[static_cast<size_t>(i)].x / 2.5f * 0.5f,
                1e-4f);
    EXPECT_NEAR(uv[static_cast<size_t>(i)].y, v[static_cast<size_t>(i)].z / 4.5f, 1e-4f);
  }
  EXPECT_EQ(uv[0], (Vec2{0.5f, 0.0f}));
  EXPECT_EQ(cone->mesh()->vertices(), v);
}

TEST_F(SightTest, AVictimBehindAWallIsUnseenAndInFrontOfItIsSeen) {
  Wall({0, 0.7f, 2.5f}, {6.0f, 1.4f, 0.4f});
  GameObject* hidden = Victim({0, 0, 3.8f});
  cone->Clip();
  disc->Clip();
  EXPECT_EQ(cone->GetSeenVictim(), nullptr);
  EXPECT_EQ(disc->GetSeenVictim(), nullptr);
  GameObject* open = Victim({0.3f, 0, 1.5f});
  cone->Clip();
  Collider* seen = cone->GetSeenVictim();
  ASSERT_NE(seen, nullptr);
  EXPECT_EQ(seen->gameObject(), open);
  EXPECT_NE(seen->gameObject(), hidden);
}

TEST_F(SightTest, TheOuterRaysSeeNothingAndTheDiscCatchesWhatIsNear) {
  struct Case {
    Vec3 at;
    bool cone, disc;
  } cases[] = {
      {{2.2f, 0, 4.2f}, false, false},  // by the outer rays only, beyond the disc
      {{1.55f, 0, 2.5f}, false, true},  // off the middle rays, within the disc's 3 m
      {{0, 0, 4.0f}, true, false},      // straight ahead, beyond the disc
  };
  for (const Case& c : cases) {
    GameObject* v = Victim(c.at);
    cone->Clip();
    disc->Clip();
    EXPECT_EQ(cone->GetSeenVictim() != nullptr, c.cone) << c.at.x << "," << c.at.z;
    EXPECT_EQ(disc->GetSeenVictim() != nullptr, c.disc) << c.at.x << "," << c.at.z;
    world.Destroy(v);
    world.Tick(1.0f / 30);
  }
}

TEST(DoorViewTest, APushOpensAwayFromTheBodyAndTheDoorSwingsBackDamped) {
  World world;
  world.time().fixedDeltaTime = 0.02f;
  GameObject* door = world.CreateGameObject("Door");
  door->SetLayer(Layer::Door);
  auto* box = door->AddComponent<BoxCollider>();
  box->SetSize({1.6f, 1.2f, 0.12f});
  box->SetCenter({0, 0.6f, 0});
  auto* view = door->AddComponent<DoorView>();
  view->_box = box;
  view->_angleOffset = 15;
  view->_lerpFactor = 6;
  view->_speedFading = 0.97f;
  GameObject* body = world.CreateGameObject("Body");
  body->SetLayer(core::LayerUtils::GetVictimLayer(true));
  auto* capsule = body->AddComponent<CapsuleCollider>();
  capsule->SetRadius(0.3f);
  capsule->SetHeight(1.2f);
  capsule->SetCenter({0, 0.6f, 0});
  int noises = 0;
  view->COLLISION.Add(core::Callback<Collider*>([&noises](Collider*) { ++noises; }));
  // The body walks through the doorway from -z to +z, just off the middle.
  float widest = 0;
  for (float z = -1.0f; z <= 1.0f; z += 0.05f) {
    body->transform()->SetPosition({0.3f, 0, z});
    world.Tick(0.02f);
    widest = std::max(widest, std::fabs(view->speed()));
  }
  EXPECT_GT(noises, 0);
  EXPECT_GT(widest, 20.0f);
  EXPECT_LE(widest, 90.0f);
  // Near the door it stays open; far away it swings back through closed, shrinking.
  float held = door->transform()->eulerAngles().y;
  world.Tick(0.02f);
  EXPECT_FLOAT_EQ(door->transform()->eulerAngles().y, held);
  body->transform()->SetPosition({0.3f, 0, 6});
  std::vector<float> yaw;
  for (int i = 0; i < 150; ++i) {
    world.Tick(0.02f);
    yaw.push_back(DeltaAngle(0, door->transform()->eulerAngles().y));
  }
  int crossings = 0;
  for (size_t i = 1; i < yaw.size(); ++i)
    if ((yaw[i - 1] < 0) != (yaw[i] < 0)) ++crossings;
  EXPECT_GE(crossings, 2);  // an oscillation, not a slam shut
  float early = 0, late = 0;
  for (size_t i = 0; i < 30; ++i) early = std::max(early, std::fabs(yaw[i]));
  for (size_t i = yaw.size() - 30; i < yaw.size(); ++i) late = std::max(late, std::fabs(yaw[i]));
  EXPECT_LT(late, early * 0.2f);
}

TEST(AnimationUnitView, PlaysTheTypeOnTheBaseAndOnTheArmsLayerWhenItHasItThenAppliesAtOnce) {
  // Died is on the base only; a tired walker slumps as soon as the walk is applied.
  auto controller = AnimatorController::Parse(R"({
    "parameters": {"tired": false},
    "states": [{"name": "Idle", "motion": "idle"}, {"name": "Walk", "motion": "walk"},
               {"name": "Died", "motion": "died"}, {"name": "Slump", "motion": "sad"}],
    "transitions": [{"from": "Walk", "to": "Slump", "conditions": ["tired"]}],
    "layers": [{"parts": ["handL", "handR"],
                "states": [{"name": "Idle"}, {"name": "Walk", "motion": "pump"}]}]})",
                                              "unit.json");
  World world;
  GameObject* go = world.CreateGameObject("Unit");
  auto* unit = go->AddComponent<AnimationUnitView>();
  unit->_animator = go->AddComponent<Animator>(controller);
  Animator& a = *unit->_animator;
  world.Tick(0.1f);

  unit->Walk();
  EXPECT_TRUE(a.IsInState("Walk", 0));
  EXPECT_TRUE(a.IsInState("Walk", 1));
  BodyPose pump;
  FindPoseClip("pump")->Sample(0.0f, pump);
  EXPECT_NEAR(a.pose()[BodyPart::HandL].position.y, pump[BodyPart::HandL].position.y, 1e-5f)
      << "the arms' pose is on the body before any frame";

  unit->Die();
  EXPECT_TRUE(a.IsInState("Died", 0));
  EXPECT_TRUE(a.IsInState("Walk", 1)) << "a state only on the base leaves the arms as they were";
  EXPECT_TRUE(unit->IsDied());

  unit->Idle();
  EXPECT_TRUE(a.IsInState("Idle", 1));
  a.SetBool("tired", true);
  unit->Walk();
  EXPECT_TRUE(a.IsInState("Slump", 0)) << "applying by zero time takes the transition at once";
  EXPECT_TRUE(a.IsInState("Walk", 1));
  a.Play("Idle", 1);
  unit->Walk();  // already walking: nothing is played again
  EXPECT_TRUE(a.IsInState("Idle", 1));
}

TEST(GameHudText, TheTimerWritesWholeSecondsRoundedUpWithMinutesAsZero) {
  struct Case {
    float remaining;
    const char* text;
  } cases[] = {{0, "0:00"},     {-3, "0:00"},    {0.2f, "0:01"},   {9.0f, "0:09"},
               {59.5f, "0:60"}, {99.0f, "0:99"}, {99.1f, "0:100"}, {125, "0:125"}};
  for (const Case& c : cases) EXPECT_EQ(GameHud::TimeText(c.remaining), c.text) << c.remaining;
}

TEST(RadarMarker, AnOffScreenSeekerPutsTheMarkerOnTheEdgeTowardsIt) {
  const Vec2 screen{1000, 2000}, min{50, 50}, max{950, 1950};
  struct Case {
    Vec2 seeker;
    bool shown;
    Vec2 at;
    float turn;
  } cases[] = {
      {{500, 1000}, false, {}, 0},             // on screen
      {{50, 50}, false, {}, 0},                // on the bounds still counts as on screen
      {{1500, 1000}, true, {950, 1000}, -90},  // to the right: top of the marker points right
      {{500, 3000}, true, {500, 1950}, 0},     // above
      {{-500, 1000}, true, {50, 1000}, 90},    // to the left
      {{500, -1000}, true, {500, 50}, 180},    // below
  };
  for (const Case& c : cases) {
    Vec2 at;
    float turn = 0;
    EXPECT_EQ(RadarHudMediator::Place(c.seeker, screen, min, max, &at, &turn), c.shown);
    if (!c.shown) continue;
    EXPECT_NEAR(at.x, c.at.x, 0.5f) << c.seeker.x << "," << c.seeker.y;
    EXPECT_NEAR(at.y, c.at.y, 0.5f) << c.seeker.x << "," << c.seeker.y;
    EXPECT_NEAR(DeltaAngle(c.turn, turn), 0.0f, 0.5f) << c.seeker.x << "," << c.seeker.y;
  }
}

TEST(UnitsHolder, SlotsFillWithCatchesAndOnlyOneLeftShowsForTheLastHider) {
  World world;
  GameObject* root = world.CreateGameObject("Holder");
  auto* hud = root->AddComponent<UnitsHolderHud>();
  for (int i = 0; i < 4; ++i) {
    GameObject* slot = world.CreateGameObject("Slot", root->transform());
    hud->_greenHolders.push_back(world.CreateGameObject("G", slot->transform())->transform());
    hud->_yellowHolders.push_back(world.CreateGameObject("Y", slot->transform())->transform());
  }
  hud->_txtOnlyOneLeft = world.CreateGameObject("Last")->AddComponent<Text>();
  auto shown = [](const std::vector<Component*>& v) {
    int n = 0;
    for (Component* c : v) n += c->gameObject()->activeSelf() ? 1 : 0;
    return n;
  };
  hud->SwitchToMode(true, 3);  // a seek play with three hiders
  EXPECT_FALSE(hud->_greenHolders[3]->transform()->parent()->gameObject()->activeSelf());
  EXPECT_TRUE(hud->_greenHolders[2]->transform()->parent()->gameObject()->activeSelf());
  struct Step {
    int count;
    int green, yellow;
    bool onlyOne;
  } steps[] = {{1, 1, 0, false}, {2, 2, 0, true}, {1, 1, 0, false}, {3, 3, 0, false}};
  for (const Step& s : steps) {
    hud->Count(s.count);
    EXPECT_EQ(shown(hud->_greenHolders), s.green) << s.count;
    EXPECT_EQ(shown(hud->_yellowHolders), s.yellow) << s.count;
    EXPECT_EQ(hud->_txtOnlyOneLeft->gameObject()->activeSelf(), s.onlyOne) << s.count;
  }
  hud->SwitchToMode(false, 3);  // a hide play: yellow marks, never "only one left"
  hud->Count(2);
  EXPECT_EQ(shown(hud->_greenHolders), 0);
  EXPECT_EQ(shown(hud->_yellowHolders), 2);
  EXPECT_FALSE(hud->_txtOnlyOneLeft->gameObject()->activeSelf());
}

TEST(PlayerSteer, TheUnitTurnsInPlaceWhenTheStickIsNinetyDegreesOrMoreAway) {
  struct Case {
    float yaw, h, v;
    bool moves;
  } cases[] = {
      {0, 0, 1, true},                           // straight ahead
      {0, 1, 1, true},                           // 45 degrees off: walks, slower
      {0, 1, 0, false},                          // 90 degrees off: turns in place
      {0, -1, -0.2f, false}, {0, 0, -1, false},  // behind
      {350, 0.2f, 1, true},                      // across 0
  };
  for (const Case& c : cases) {
    float speed = -1;
    float yaw = PlayerLiveState::Steer(c.yaw, c.h, c.v, 1.0f / 30, 10, 4, &speed);
    EXPECT_EQ(speed > 0, c.moves) << c.yaw << " " << c.h << "," << c.v;
    EXPECT_LE(speed, 4.0f);
    float target = std::atan2(c.h, c.v) * 57.29578f;
    // It turns towards the stick, the short way.
    EXPECT_LE(std::fabs(DeltaAngle(yaw, target)), std::fabs(DeltaAngle(c.yaw, target)) + 1e-4f);
  }
}

}  // namespace
}  // namespace cubby::variant
