// The character templates: what the game relies on in a spawned hider and seeker (distinct
// colours, the tagged trigger on a child, the body coin triggers reach, the animator's
// parameters, the effects), and a real hider collecting a real coin.
#include <gtest/gtest.h>

#include <set>

#include "effects/small/CageEffect.h"
#include "effects/small/MovingEffect.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "game/level/CoinController.h"
#include "game/models/CharacterModels.h"
#include "tests/game/characters/CharacterFixture.h"

namespace cubby::game {
namespace {

using CharacterTemplatesTest = CharacterFixture;

// The palette index of the hider's body colour, or -1.
int BodyColour(const Hider& h) {
  // Reads the colour from the mesh's vertex colours and returns the first of the eight palette
  // entries that one of them equals. The comparison is exact and ignores alpha, so it relies on
  // the mesh holding the palette values unchanged.
  const CharacterModel& m = h.skinnedMeshRenderer->model();
  const int body = m.Find("body");
  // Has to come before the cast below, which would turn a negative index into a huge one.
  if (body < 0) return -1;
  for (const Color& c : m.parts[static_cast<size_t>(body)].mesh->colors())
    for (int k = 0; k < 8; ++k)
      if (Color want = CharacterModels::HiderColor(k); c.r == want.r && c.g == want.g && c.b == want.b)
        return k;
  return -1;
}

TEST_F(CharacterTemplatesTest, EverySpawnGivesSixHidersInColoursZeroToFive) {
  // The second round looks at hiders spawned after a clear. Colours that simply ran on would give
  // hider 0 index 6 there, so the numbering has to restart with each spawn.
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 6; ++i) EXPECT_EQ(BodyColour(*hider(i)), i) << "round " << round;
    manager->Clear();
    manager->Spawn();
  }
}

TEST_F(CharacterTemplatesTest, CharactersCarryWhatTheGameReliesOn) {
  struct Case {
    Character* character;
    Collider* trigger;
    Animator* animator;
    const char* tag;
  } cases[] = {{hider(0), hider(0)->mainCollider.Get(), hider(0)->animator.Get(), "Hider"},
               {&seeker(), seeker().mainCollider.Get(), seeker().animator.Get(), "Seeker"}};
  for (const Case& c : cases) {
    GameObject& root = *c.character->gameObject();
    // Fatal checks, because the lines below dereference both pointers.
    ASSERT_NE(c.trigger, nullptr) << c.tag;
    ASSERT_NE(c.animator, nullptr) << c.tag;
    EXPECT_NE(root.GetComponent<Rigidbody>(), nullptr) << c.tag;
    EXPECT_NE(c.trigger->gameObject(), &root) << c.tag << ": the trigger sits on a child";
    EXPECT_TRUE(c.trigger->isTrigger()) << c.tag;
    EXPECT_EQ(c.trigger->gameObject()->tag(), c.tag);
    // Although the trigger sits on a child, it has to belong to the root's body, so that contacts
    // lead back to the character.
    EXPECT_EQ(c.trigger->attachedRigidbody(), root.GetComponent<Rigidbody>()) << c.tag;
    for (const char* p : {"move", "win", "sad"})
      EXPECT_TRUE(c.animator->HasParameter(p)) << c.tag << " " << p;
  }
  Hider& h = *hider(0);
  EXPECT_TRUE(h.cageEffect && h.movingEffect && h.particleRewardRescue && h.skinnedMeshRenderer);
  ASSERT_EQ(h.seekerInvisibleObjects.size(), 1u);
  // The object listed as invisible to the seeker has to carry the very renderer that draws the
  // hider, or hiding it would leave the body in view.
  EXPECT_EQ(h.seekerInvisibleObjects[0]->GetComponent<CharacterRenderer>(),
            h.skinnedMeshRenderer.Get());
  EXPECT_NE(h.seekerInvisibleObjects[0].Get(), h.gameObject())
      << "the render layer and the physics layer live on different objects";
  EXPECT_TRUE(seeker().particleRewardCatch && seeker().skinnedMeshRenderer);
}

TEST_F(CharacterTemplatesTest, AHiderWalkingIntoACoinCollectsItForItself) {
  StartAll();
  hider(0)->SetLayerAsAI();
  GameObject* coinObject = world.CreateGameObject("Coin");
  coinObject->transform()->SetPosition({3, 0.5f, 3});
  CoinController* coin = CoinController::Build(*coinObject, 1);
  std::vector<Character*> takers;
  Subscription s = CoinController::CoinCollectedEvent.Subscribe(
      [&](Character& c, CoinController& k) {
        EXPECT_EQ(&k, coin);
        takers.push_back(&c);
      });
  // A frame with nobody at the coin: hider 0 is still at (20, 0, 50) and the seeker at the origin,
  // about 4.2 m away. The hider's move next is therefore a fresh entry.
  Frame();
  // Half a metre short of the coin along z, so the pickup depends on the colliders' reach and not
  // on equal positions.
  Place(*hider(0), {3, 0, 2.5f});
  Frame();
  // The seeker now stands right at the coin's spot. The list must still hold the hider alone,
  // once: a coin already taken is not collected again.
  Place(seeker(), {3, 0, 3});
  Frame();
  EXPECT_EQ(takers, (std::vector<Character*>{hider(0)}));
}

}  // namespace
}  // namespace cubby::game
