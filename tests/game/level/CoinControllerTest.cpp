// Coins: collected once by the first character that walks in, passed through by anything else,
// spinning at 100 degrees a second, and built whole by the level template.
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/log/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"
#include "game/level/Character.h"
#include "game/level/CoinController.h"
#include "game/level/CoinMarker.h"
#include "game/level/LevelBuilder.h"

namespace cubby::game {
namespace {

// Tests one coin by moving character objects onto it and reading back what it announced. The
// fixture builds a coin worth 3 at height 0.5 and stores each collected event in pickups, so a
// test moves an object, lets the world tick and then looks at that list and at the coin's own
// state. Nothing is noticed until a tick has run, which is why WalkTo pairs each move with one. A
// Walker reports the Hider role even when its trigger is tagged Seeker, so here it is the tag and
// the presence of a Character that vary. The last test leaves the fixture's coin alone and
// inspects coins made from a level template.
struct Walker : Character {
  CharacterRole role() const override { return CharacterRole::Hider; }
};

class CoinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameObject* go = world.CreateGameObject("Coin");
    go->transform()->SetPosition({0, 0.5f, 0});
    coin = CoinController::Build(*go, 3);
    subscription = CoinController::CoinCollectedEvent.Subscribe(
        [this](Character& c, CoinController& k) { pickups.push_back({&c, &k}); });
  }

  // A character as the game builds one: the Character and a kinematic body on the root, the
  // tagged trigger on a child. Starts far from the coin. Without the character, the root holds
  // only the body.
  GameObject* MakeWalkerObject(const char* tag, bool withCharacter) {
    GameObject* root = world.CreateGameObject("Walker");
    root->transform()->SetPosition({10, 0, 0});
    if (withCharacter) root->AddComponent<Walker>();
    root->AddComponent<Rigidbody>();
    // The trigger is a child of the root, so moving the root in WalkTo carries it along.
    GameObject* trigger = world.CreateGameObject("Trigger", root->transform());
    trigger->SetTag(tag);
    auto* capsule = trigger->AddComponent<CapsuleCollider>();
    capsule->SetTrigger(true);
    capsule->SetRadius(0.4f);
    capsule->SetHeight(1.0f);
    // With the root at y = 0 the capsule is centred at y = 0.5, the height at which SetUp places
    // the coin.
    capsule->SetCenter({0, 0.5f, 0});
    return root;
  }
  Walker* MakeWalker(const char* tag) {
    return MakeWalkerObject(tag, true)->GetComponent<Walker>();
  }
  // The object jumps to the target without passing through points between, and exactly one tick
  // follows. Entering and leaving the coin therefore each need a call of their own.
  void WalkTo(GameObject& go, Vec3 at) {
    go.transform()->SetPosition(at);
    world.Tick(0.02f);
  }
  void WalkTo(Character& c, Vec3 at) { WalkTo(*c.gameObject(), at); }

  struct Pickup {
    Character* character;
    CoinController* coin;
  };
  World world;
  CoinController* coin = nullptr;
  std::vector<Pickup> pickups;
  // Declared last and so destroyed first, before the pickups list that the handler writes to.
  Subscription subscription;
};

TEST_F(CoinTest, TheFirstCharacterCollectsItOnceAndTheCoinGoesQuiet) {
  world.Tick(0.02f);
  ASSERT_TRUE(coin->particleNormal->isPlaying()) << "the sparkle plays while the coin lies";
  Walker* first = MakeWalker("Hider");
  Walker* second = MakeWalker("Seeker");
  // At x = 0.3 a capsule of radius 0.4 reaches from -0.1 to 0.7, so it covers the coin's axis
  // without being centred on it.
  WalkTo(*first, {0.3f, 0, 0});
  ASSERT_EQ(pickups.size(), 1u);
  EXPECT_EQ(pickups[0].character, first);
  EXPECT_EQ(pickups[0].coin, coin);
  EXPECT_EQ(coin->value, 3);
  EXPECT_TRUE(coin->collected());
  EXPECT_FALSE(coin->particleNormal->isPlaying());
  EXPECT_FALSE(coin->collider->enabled());
  EXPECT_FALSE(coin->pivot->gameObject()->activeSelf());
  EXPECT_TRUE(coin->particleCollected->isPlaying());
  EXPECT_TRUE(coin->audioSourceCollected->isPlaying());
  EXPECT_TRUE(coin->gameObject()->activeSelf()) << "the coin's object stays in the level";

  // Walking out and in again, and another character walking in, cause nothing.
  WalkTo(*first, {10, 0, 0});
  // Coming back from x = 10 makes a fresh entry, so this would count a second time if the coin
  // still answered.
  WalkTo(*first, {0, 0, 0});
  WalkTo(*second, {0, 0, 0.2f});
  EXPECT_EQ(pickups.size(), 1u);
}

TEST_F(CoinTest, CollidersWithOtherTagsOrNoCharacterPassThrough) {
  struct Case {
    const char* tag;
    bool withCharacter;
    bool collected;
  } cases[] = {{"Untagged", true, false}, {"Wall", true, false},  {"Player", true, false},
               {"hider", true, false},    {"Hider", false, false}, {"Seeker", true, true}};
  // All cases share the fixture's one coin, so the single case that collects it has to stay last.
  // The "hider" row shows that the tag is compared with its case.
  for (const Case& c : cases) {
    pickups.clear();
    GameObject* w = MakeWalkerObject(c.tag, c.withCharacter);
    // The log count keeps running across cases, so the warning is detected as a rise over this
    // value.
    int warnings = Log::Count(LogLevel::Warning);
    WalkTo(*w, {0, 0, 0});
    EXPECT_EQ(pickups.size(), c.collected ? 1u : 0u)
        << c.tag << (c.withCharacter ? "" : " without a character");
    EXPECT_EQ(coin->collected(), c.collected) << c.tag;
    if (!c.withCharacter) {
      EXPECT_GT(Log::Count(LogLevel::Warning), warnings) << "the fault is named";
    }
    // Removed at once so that no earlier walker still overlaps the coin when the next one arrives.
    world.DestroyImmediate(w);
  }
}

TEST_F(CoinTest, TwoCollidersOfOneCharacterEnteringTogetherCollectOnce) {
  Walker* w = MakeWalker("Hider");
  GameObject* second = world.CreateGameObject("Hands", w->transform());
  second->SetTag("Hider");
  auto* hands = second->AddComponent<CapsuleCollider>();
  hands->SetTrigger(true);
  hands->SetRadius(0.3f);
  hands->SetCenter({0, 0.5f, 0});
  // Both triggers reach the coin within the same tick, so a count of 2 would mean that it answers
  // per collider instead of per pickup.
  WalkTo(*w, {0, 0, 0});
  EXPECT_EQ(pickups.size(), 1u);
}

TEST_F(CoinTest, ThePivotTurns90DegreesIn0Point9Seconds) {
  world.Tick(0.02f);  // the first frame starts the coin
  const Vec3 before = coin->pivot->forward();
  // 45 ticks of 0.02 s make 0.9 s, and at 100 degrees a second that is 90 degrees.
  for (int i = 0; i < 45; ++i) world.Tick(0.02f);
  const Vec3 after = coin->pivot->forward();
  // The angle is signed about the up axis, so a spin in the opposite direction fails too.
  EXPECT_NEAR(Vec3::SignedAngle(before, after, Vec3::Up()), 90.0f, 0.05f);
  EXPECT_NEAR(after.y, 0.0f, 1e-5f) << "about its own vertical axis";
}

TEST_F(CoinTest, TheLevelTemplateBuildsEveryCoinWhole) {
  LevelData d = LevelData::Fallback();
  // Replaces the fallback's list. The values differ from each other, so a coin given its
  // neighbour's value is caught.
  d.coins = {{{1, 0.5f, 1}, 4}, {{-1, 0.5f, 1}, 1}};
  GameObject* level = world.Instantiate(LevelBuilder::MakeTemplate(std::make_shared<LevelData>(d)));
  auto coins = level->GetComponentsInChildren<CoinController>();
  ASSERT_EQ(coins.size(), 2u);
  for (size_t i = 0; i < coins.size(); ++i) {
    CoinController& c = *coins[i];
    EXPECT_EQ(c.value, c.gameObject()->GetComponent<CoinMarker>()->value) << "coin " << i;
    // Asserted because the checks below dereference these references.
    ASSERT_TRUE(c.pivot && c.collider && c.particleNormal && c.particleCollected &&
                c.audioSourceCollected)
        << "coin " << i;
    EXPECT_TRUE(c.collider->isTrigger());
    EXPECT_EQ(c.collider->gameObject(), c.gameObject()) << "enter calls reach the controller";
    EXPECT_NE(c.pivot->gameObject(), c.gameObject()) << "only the pivot spins and hides";
  }
  // The loop compares each controller with the marker on its own object; this line ties the first
  // coin to the first entry of the data.
  EXPECT_EQ(coins[0]->value, 4);
}

}  // namespace
}  // namespace cubby::game
