// Paint in the game: every shipped level's puddles are paint puddles of their colour, every
// character carries a footprint trail, and a template hider walking through a shipped puddle
// leaves prints of that puddle's colour behind it.
#include <gtest/gtest.h>

#include <memory>

#include "effects/paint/FootStepParticleController.h"
#include "effects/paint/PaintPuddle.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Renderer.h"
#include "game/level/LevelBuilder.h"
#include "game/level/LevelFile.h"
#include "game/level/PuddleMarker.h"
#include "tests/game/characters/CharacterFixture.h"

namespace cubby::game {
namespace {

using effects::FootStepParticleController;
using effects::PaintPuddle;
using PaintWiringTest = CharacterFixture;

TEST_F(PaintWiringTest, ShippedPuddlesArePaintPuddlesOfTheirColour) {
  int levelsWithPuddles = 0;
  for (const std::string& file : LevelFile::ShippedFiles()) {
    LevelParseResult parsed = LevelFile::Load(file);
    ASSERT_TRUE(parsed.ok) << file;
    GameObject* level =
        world.Instantiate(LevelBuilder::MakeTemplate(std::make_shared<LevelData>(parsed.data)));
    auto markers = level->GetComponentsInChildren<PuddleMarker>(true);
    ASSERT_EQ(markers.size(), parsed.data.puddles.size()) << file;
    if (!markers.empty()) ++levelsWithPuddles;
    for (PuddleMarker* m : markers) {
      auto* paint = m->gameObject()->GetComponent<PaintPuddle>();
      ASSERT_NE(paint, nullptr) << file;
      EXPECT_EQ(paint->color, m->color) << file;
      EXPECT_FLOAT_EQ(paint->stickDuration, 3.0f);
      EXPECT_FLOAT_EQ(paint->fadeDuration, 5.0f);
      auto* box = m->gameObject()->GetComponent<BoxCollider>();
      ASSERT_NE(box, nullptr) << file;
      EXPECT_TRUE(box->isTrigger());
      ASSERT_TRUE(paint->renderer) << file;
      EXPECT_EQ(paint->renderer->gameObject(), m->gameObject());
      EXPECT_NE(paint->renderer->sharedMaterial(), nullptr);
    }
    // Before the first frame the puddles take their colours.
    Frame();
    for (PuddleMarker* m : markers) {
      EXPECT_EQ(m->gameObject()->GetComponent<PaintPuddle>()->renderer->propertyBlock().GetColor(
                    "_Color", Color::Black()),
                m->color)
          << file;
    }
    // One material for every puddle of the level.
    if (markers.size() > 1) {
      EXPECT_EQ(markers[0]->gameObject()->GetComponent<MeshRenderer>()->sharedMaterial(),
                markers[1]->gameObject()->GetComponent<MeshRenderer>()->sharedMaterial());
    }
    world.Destroy(level);
    Frame();
  }
  EXPECT_GE(levelsWithPuddles, 5);
}

TEST_F(PaintWiringTest, EveryCharacterCarriesAHiddenTrail) {
  Frame();
  std::vector<Character*> all;
  for (int i = 0; i < 6; ++i) all.push_back(hider(i));
  all.push_back(&seeker());
  for (Character* c : all) {
    auto* trail = c->gameObject()->GetComponent<FootStepParticleController>();
    ASSERT_NE(trail, nullptr) << c->gameObject()->name();
    EXPECT_EQ(trail->hider.Get(), c);
    ASSERT_TRUE(trail->particleSystemFootStep && trail->particleSystemFootSplat);
    EXPECT_FALSE(trail->enabled()) << "hidden until a puddle shows it";
    EXPECT_FALSE(trail->particleSystemFootStep->gameObject()->activeSelf());
  }
}

// Level 1's puddle: a hider walks across it along +x and on; prints come behind it in the puddle's
// colour, none inside the puddle, and the trail ends 8.25 s after it stepped out.
TEST_F(PaintWiringTest, AHiderWalkingThroughAShippedPuddleLeavesPrintsOfItsColour) {
  LevelParseResult parsed = LevelFile::Load(LevelFile::ShippedFiles().front());
  ASSERT_FALSE(parsed.data.puddles.empty());
  const LevelPuddle puddle = parsed.data.puddles.front();
  world.Instantiate(LevelBuilder::MakeTemplate(std::make_shared<LevelData>(parsed.data)));
  Hider& h = *hider(0);
  Vec3 at = puddle.position + Vec3{-3, 0, 0};
  at.y = 0;
  Place(h, at, 90);
  Frame();
  auto* trail = h.gameObject()->GetComponent<FootStepParticleController>();
  std::vector<Vec3> prints;
  Subscription s = trail->OnFootPrint.Subscribe([&](Vec3 p, Color c) {
    prints.push_back(p);
    EXPECT_NEAR(c.r, puddle.color.r, 1.0f / 255);
    EXPECT_NEAR(c.g, puddle.color.g, 1.0f / 255);
    EXPECT_NEAR(c.b, puddle.color.b, 1.0f / 255);
  });
  // 3 m/s for 3 s: across the puddle and 4.5 m beyond it.
  float leftAt = -1;
  for (int i = 0; i < 150; ++i) {
    at.x += 0.06f;
    Place(h, at, 90);
    Frame();
    if (leftAt < 0 && trail->enabled()) leftAt = static_cast<float>(i + 1) * 0.02f;
  }
  ASSERT_GT(leftAt, 0) << "the trail started at the puddle's edge";
  EXPECT_GE(prints.size(), 4u);
  const float edge = puddle.position.x + 0.5f * puddle.size.x;
  for (Vec3 p : prints) EXPECT_GT(p.x, edge) << "prints only after the puddle";
  EXPECT_EQ(trail->particleSystemFootStep->particleCount(), static_cast<int>(prints.size()));
  // Standing still from here on: the trail ends 8.25 s after leaving.
  const float walked = 150 * 0.02f;
  int frames = static_cast<int>((leftAt + 8.25f - walked) / 0.02f);
  for (int i = 0; i < frames - 2; ++i) Frame();
  EXPECT_TRUE(trail->enabled());
  for (int i = 0; i < 4; ++i) Frame();
  EXPECT_FALSE(trail->enabled());
  EXPECT_EQ(trail->particleSystemFootStep->particleCount(), 0);
}

}  // namespace
}  // namespace cubby::game
