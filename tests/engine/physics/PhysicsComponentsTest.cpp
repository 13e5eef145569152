// The component layer: colliders following transforms, Physics queries on the current world,
// trigger callbacks on every component of both objects, and the character controller.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/World.h"

namespace cubby {
namespace {

// Drives whole scenes through the component layer: objects are built in a World, moved by their
// transforms, and the effects are read through Physics queries or the log that Recorder components
// write. Calls that name no world go to the current one, which is the one built last. A moved
// transform reaches the queries and trigger pairs at the next Tick or SyncTransforms, so the tests
// move first, then tick, then check.
constexpr float kStep = 0.02f;
const LayerMask kWallsAndDoors = Layers::MaskOf(Layer::Wall) | Layers::MaskOf(Layer::Door);

// Writes "name:enter:other" / "name:exit:other" for every trigger callback it receives.
class Recorder : public Component {
 public:
  // The log is borrowed, and several recorders may share one, which lets a test check the order of
  // callbacks across objects.
  explicit Recorder(std::vector<std::string>* log) : log_(log) {}
  void OnTriggerEnter(Collider& other) override { Write("enter", other); }
  void OnTriggerExit(Collider& other) override { Write("exit", other); }
  std::function<void(Collider&)> onEnter;

 private:
  void Write(const char* what, Collider& other) {
    log_->push_back(gameObject()->name() + ":" + what + ":" + other.gameObject()->name());
    // Runs after the entry is logged, so the callback is on record even if the hook disables or
    // destroys this object.
    if (onEnter && std::string(what) == "enter") onEnter(other);
  }
  std::vector<std::string>* log_;
};

// size is the full edge length, centred on at: a wall 0.2 thick at z = 5 has its near face at 4.9.
GameObject* Wall(World& w, const char* name, Vec3 at, Vec3 size, int layer) {
  GameObject* go = w.CreateGameObject(name);
  go->SetLayer(layer);
  go->transform()->SetPosition(at);
  go->AddComponent<BoxCollider>()->SetSize(size);
  return go;
}

TEST(PhysicsComponentsTest, QueriesGivenAWorldAskThatWorldNotTheCurrentOne) {
  World a;
  GameObject* wall = Wall(a, "wall", {0, 1, 5}, {6, 2, 0.2f}, Layer::Wall);
  World b;  // the current world from here on, with nothing in it
  ASSERT_EQ(&World::Current(), &b);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(a, {0, 1, 0}, {0, 0, 1}, hit, 10, kWallsAndDoors));
  EXPECT_EQ(hit.collider, wall->GetComponent<BoxCollider>());
  // The same ray without a world goes to b, which is empty, and so misses the wall that a has.
  EXPECT_FALSE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, 10, kWallsAndDoors));
  EXPECT_TRUE(Physics::Linecast(a, {0, 1, 0}, {0, 1, 10}, kWallsAndDoors));
  EXPECT_EQ(Physics::OverlapSphere(a, {0, 1, 5}, 0.5f).size(), 1u);
  EXPECT_TRUE(Physics::OverlapSphere(b, {0, 1, 5}, 0.5f).empty());
  // Each world keeps its own layer switches, so turning the pair off in a must not show in b.
  Physics::IgnoreLayerCollision(a, Layer::Wall, Layer::Default);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(a, Layer::Wall, Layer::Default));
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(b, Layer::Wall, Layer::Default));
}

TEST(PhysicsComponentsTest, QueriesSeeCollidersWhereTheirTransformsAre) {
  World w;
  GameObject* wall = Wall(w, "wall", {0, 1, 5}, {6, 2, 0.2f}, Layer::Wall);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit, 10, kWallsAndDoors));
  EXPECT_EQ(hit.collider, wall->GetComponent<BoxCollider>());
  EXPECT_EQ(hit.transform(), wall->transform());
  EXPECT_NEAR(hit.distance, 4.9f, 1e-3f);

  wall->transform()->SetPosition({0, 1, 8});
  w.Tick(kStep);  // a new frame syncs transforms
  ASSERT_TRUE(Physics::Linecast({0, 1, 0}, {0, 1, 10}, hit, kWallsAndDoors));
  EXPECT_NEAR(hit.distance, 7.9f, 1e-3f);

  // A child collider follows its parent, including the parent's scale.
  GameObject* door = w.CreateGameObject("door");
  door->SetLayer(Layer::Door);
  GameObject* panel = w.CreateGameObject("panel", door->transform());
  panel->SetLayer(Layer::Door);
  panel->AddComponent<BoxCollider>()->SetSize({0.2f, 2, 1});
  door->transform()->SetPosition({3, 1, 0});
  // The parent's scale doubles the panel's 0.2 thickness to 0.4, so its near face is at 3 - 0.2 =
  // 2.8 along x.
  door->transform()->SetLocalScale({2, 1, 1});
  Physics::SyncTransforms();
  ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {1, 0, 0}, hit, 10, kWallsAndDoors));
  EXPECT_EQ(hit.collider->gameObject(), panel);
  EXPECT_NEAR(hit.distance, 2.8f, 1e-3f);

  EXPECT_EQ(Physics::OverlapSphere({3, 1, 0}, 0.5f, kWallsAndDoors).size(), 1u);
  EXPECT_TRUE(Physics::OverlapBox({0, 1, 8}, {1, 0.1f, 0.5f}).size() == 1u);
  panel->SetActive(false);
  EXPECT_FALSE(Physics::Raycast({0, 1, 0}, {1, 0, 0}, 10, kWallsAndDoors)) << "inactive: gone";
  panel->SetActive(true);
  EXPECT_TRUE(Physics::Raycast({0, 1, 0}, {1, 0, 0}, 10, kWallsAndDoors));
  // Destroys the parent only; the ray that hit the panel must now miss, so the child's collider
  // goes with it.
  w.DestroyImmediate(door);
  EXPECT_FALSE(Physics::Raycast({0, 1, 0}, {1, 0, 0}, 10, kWallsAndDoors));
}

// A layer change is seen by the very next query, even in a frame whose queries already synced
// (a character caught mid-frame leaves the hiders' layer at once); a moved transform still waits
// for the next frame or SyncTransforms.
TEST(PhysicsComponentsTest, ALayerChangeIsSeenByTheNextQueryOfTheSameFrame) {
  World w;
  GameObject* wall = Wall(w, "wall", {0, 1, 5}, {6, 2, 0.2f}, Layer::Wall);
  w.Tick(kStep);
  ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, 10, kWallsAndDoors)) << "this frame synced";
  // Default is not in the query's mask, so the ray must miss at once, with no Tick in between.
  wall->SetLayer(Layer::Default);
  EXPECT_FALSE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, 10, kWallsAndDoors));
  wall->SetLayer(Layer::Door);
  wall->transform()->SetPosition({0, 1, 8});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit, 10, kWallsAndDoors));
  EXPECT_NEAR(hit.distance, 4.9f, 1e-3f) << "the layer is new, the pose the frame's";
  w.Tick(kStep);
  ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit, 10, kWallsAndDoors));
  EXPECT_NEAR(hit.distance, 7.9f, 1e-3f);
}

// A coin (a trigger on Default) and a character: a root with a Rigidbody and a trigger sphere
// on a child tagged "Hider", as the game builds them.
struct CoinScene {
  World w;
  std::vector<std::string> log;
  GameObject* coin;
  GameObject* hider;
  GameObject* body;

  // The moving collider is on the child, while the Rigidbody and the Recorder are on the root, so
  // the root hears of contacts only through the attached body. Both spheres are centred at y =
  // 0.5, which leaves the z distance alone to decide whether they overlap.
  CoinScene() {
    coin = w.CreateGameObject("coin");
    coin->transform()->SetPosition({0, 0.5f, 3});
    auto* trigger = coin->AddComponent<SphereCollider>();
    trigger->SetTrigger(true);
    coin->AddComponent<Recorder>(&log);

    hider = w.CreateGameObject("hider");
    hider->AddComponent<Rigidbody>();
    hider->AddComponent<Recorder>(&log);
    body = w.CreateGameObject("body", hider->transform());
    body->SetTag("Hider");
    body->SetLayer(Layer::PlayerTrigger);
    auto* main = body->AddComponent<SphereCollider>();
    main->SetTrigger(true);
    main->SetRadius(0.3f);
    main->SetCenter({0, 0.5f, 0});
  }
};

TEST(PhysicsComponentsTest, TriggerCallbacksReachBothObjectsAndTheBodysObject) {
  CoinScene s;
  s.w.Tick(kStep);
  EXPECT_TRUE(s.log.empty());
  // The centres are now 0.5 apart. The coin's entry names the body, which owns the collider, and
  // the character's entry comes from the root.
  s.hider->transform()->SetPosition({0, 0, 2.5f});
  s.w.Tick(kStep);
  EXPECT_EQ(s.log, (std::vector<std::string>{"coin:enter:body", "hider:enter:coin"}));
  // What a coin does with the entering collider: its tag, and its attached body's object.
  Collider* main = s.body->GetComponent<Collider>();
  EXPECT_TRUE(main->gameObject()->CompareTag("Hider"));
  ASSERT_NE(main->attachedRigidbody(), nullptr);
  EXPECT_EQ(main->attachedRigidbody()->gameObject(), s.hider);

  s.log.clear();
  s.w.Tick(kStep);
  EXPECT_TRUE(s.log.empty()) << "staying inside raises nothing";
  s.hider->transform()->SetPosition({0, 0, 6});
  s.w.Tick(kStep);
  EXPECT_EQ(s.log, (std::vector<std::string>{"coin:exit:body", "hider:exit:coin"}));
}

TEST(PhysicsComponentsTest, ACoinMayDisableItsTriggerOrBeDestroyedInsideTheCallback) {
  for (bool destroy : {false, true}) {
    SCOPED_TRACE(destroy ? "destroyed" : "disabled");
    CoinScene s;
    // Ends the coin's trigger from inside its own callback, while the contact is being reported.
    // The checks below read only the log, so nothing uses s.coin after it is destroyed.
    s.coin->GetComponent<Recorder>()->onEnter = [&](Collider&) {
      if (destroy)
        s.w.Destroy(s.coin);
      else
        s.coin->GetComponent<SphereCollider>()->SetEnabled(false);
    };
    s.hider->transform()->SetPosition({0, 0, 3});
    s.w.Tick(kStep);
    // A small move that would still overlap the coin, then one far away: a trigger that was still
    // alive would report an exit, and one that came back would enter twice.
    s.hider->transform()->SetPosition({0, 0, 3.2f});
    s.w.Tick(kStep);
    s.hider->transform()->SetPosition({0, 0, 8});
    s.w.Tick(kStep);
    EXPECT_EQ(s.log.front(), "coin:enter:body");
    EXPECT_EQ(std::count(s.log.begin(), s.log.end(), "coin:enter:body"), 1);
    EXPECT_EQ(std::count(s.log.begin(), s.log.end(), "coin:exit:body"), 0)
        << "a pair ended by disabling raises no exit";
  }
}

TEST(PhysicsComponentsTest, CharacterControllerWalksStandsAndObeysLayerSwitches) {
  World w;
  Wall(w, "floor", {0, -0.5f, 0}, {40, 1, 40}, Layer::Default);
  Wall(w, "wall", {0, 1, 3}, {20, 2, 0.2f}, Layer::Wall);
  GameObject* player = w.CreateGameObject("player");
  player->SetLayer(Layer::Player);
  player->transform()->SetPosition({0, 0.5f, 0});
  auto* cc = player->AddComponent<CharacterController>();
  // Centre 0.4 with height 0.8 puts the capsule's bottom at the object's own y, so standing on the
  // floor means y near 0.
  cc->SetCenter({0, 0.4f, 0});
  cc->SetRadius(0.25f);
  cc->SetHeight(0.8f);

  auto walk = [&](Vec3 v, int frames) {
    for (int i = 0; i < frames; ++i) {
      w.Tick(1.0f / 30.0f);
      cc->SimpleMove(v);
    }
  };
  // Zero velocity still lets the character fall: it starts at 0.5 and has one second to settle on
  // the floor.
  walk({}, 30);
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_NEAR(player->transform()->position().y, 0.0f, 0.05f);
  // One second at 6 m/s would cover 6 m, but the wall's near face is at 2.9 and the radius is
  // 0.25, so the centre must stop by 2.65, which is 3 - 0.35.
  walk({0, 0, 6}, 30);
  EXPECT_LT(player->transform()->position().z, 3.0f - 0.35f + 1e-3f);

  // Other rays see the controller's capsule at its new place at once.
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0.4f, -3}, {0, 0, 1}, hit, 10, Layers::MaskOf(Layer::Player)));
  EXPECT_EQ(hit.collider, cc);

  Physics::IgnoreLayerCollision(Layer::Player, Layer::Wall);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(Layer::Wall, Layer::Player));
  // Half a second at 6 m/s is 3 m, enough to pass from about 2.65 to beyond the wall. Only the
  // Wall pair is off, so the floor on Default still collides.
  walk({0, 0, 6}, 15);
  EXPECT_GT(player->transform()->position().z, 3.5f) << "through the wall";
  Physics::IgnoreLayerCollision(Layer::Player, Layer::Wall, false);
  // The same 3 m back would end in front of the wall, so staying beyond 3.35 shows that the pair
  // blocks again from the far side.
  walk({0, 0, -6}, 15);
  EXPECT_GT(player->transform()->position().z, 3.0f + 0.35f - 1e-3f) << "blocked from behind";

  // Teleporting the object moves the controller with it.
  player->transform()->SetPosition({5, 0, 0});
  walk({}, 2);
  EXPECT_NEAR(player->transform()->position().x, 5.0f, 1e-4f);
}

TEST(PhysicsComponentsTest, LayerChangesOfTheObjectAreFollowed) {
  CoinScene s;
  s.hider->transform()->SetPosition({0, 0, 3});
  s.w.Tick(kStep);
  ASSERT_FALSE(s.log.empty());
  s.log.clear();
  // The game's layer switch of a character's trigger, then the layer pair turned off.
  s.body->SetLayer(Layer::AITrigger);
  // The coin is on Default, so the pair stops colliding while the spheres still overlap. Unlike
  // disabling the trigger, this ends the contact with an exit on both sides.
  Physics::IgnoreLayerCollision(Layer::AITrigger, Layer::Default);
  s.w.Tick(kStep);
  EXPECT_EQ(s.log, (std::vector<std::string>{"coin:exit:body", "hider:exit:coin"}));
}

}  // namespace
}  // namespace cubby
