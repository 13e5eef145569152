// The game's models: characters stand on the ground with the parts the body poses move, within
// the size they report; props lie or stand the way the level places them.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/models/CharacterModels.h"
#include "game/models/PropModels.h"

namespace cubby::game {
namespace {

// The bounds of a part-built model in its rest pose, over every vertex of every part.
Bounds RestBounds(const CharacterModel& m) {
  Bounds b{Vec3{1e9f, 1e9f, 1e9f}, Vec3{-1e9f, -1e9f, -1e9f}};
  for (const auto& part : m.parts)
    for (Vec3 v : part.mesh->vertices()) {
      Vec4 w = part.rest * Vec4{v, 1};
      b.min = {std::min(b.min.x, w.x), std::min(b.min.y, w.y), std::min(b.min.z, w.z)};
      b.max = {std::max(b.max.x, w.x), std::max(b.max.y, w.y), std::max(b.max.z, w.z)};
    }
  return b;
}

TEST(CharacterModels, StandOnTheGroundWithTheirPartsWithinTheirSize) {
  struct Case {
    const char* what;
    CharacterModel model;
  } cases[] = {{"hider", CharacterModels::Hider(CharacterModels::HiderColor(2))},
               {"seeker", CharacterModels::Seeker()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* part : {"body", "footL", "footR", "handL", "handR"}) {
      int i = c.model.Find(part);
      ASSERT_GE(i, 0) << part;
      EXPECT_GT(c.model.parts[static_cast<size_t>(i)].mesh->vertexCount(), 0u) << part;
    }
    Bounds b = RestBounds(c.model);
    EXPECT_NEAR(b.min.y, 0.0f, 0.03f) << "feet on the ground";
    EXPECT_NEAR(b.max.y, c.model.height, 0.05f) << "nothing above the head";
    EXPECT_LE(std::max(-b.min.x, b.max.x), c.model.radius + 0.05f);
  }
  EXPECT_GT(CharacterModels::Seeker().height, CharacterModels::Hider(Color::White()).height);
}

TEST(CharacterModels, HiderColoursAreDistinctAndWrapBothWays) {
  std::set<uint32_t> seen;
  for (int i = 0; i < 8; ++i) {
    Color c = CharacterModels::HiderColor(i);
    seen.insert(static_cast<uint32_t>(c.r * 255 + 0.5f) << 16 |
                static_cast<uint32_t>(c.g * 255 + 0.5f) << 8 |
                static_cast<uint32_t>(c.b * 255 + 0.5f));
  }
  EXPECT_EQ(seen.size(), 8u);
  EXPECT_EQ(CharacterModels::HiderColor(8), CharacterModels::HiderColor(0));
  EXPECT_EQ(CharacterModels::HiderColor(-1), CharacterModels::HiderColor(7));
}

TEST(PropModels, CoinStandsUpFacingForwardPuddleLiesFlatCageStandsOnTheGround) {
  Bounds coin = PropModels::Coin(0.3f)->bounds();
  EXPECT_NEAR(coin.size().x, 0.6f, 0.01f);
  EXPECT_NEAR(coin.size().y, 0.6f, 0.01f);
  EXPECT_LT(coin.size().z, 0.2f) << "thin along its facing";
  EXPECT_NEAR(coin.center().y, 0.0f, 0.01f);

  Bounds puddle = PropModels::Puddle(1.0f, Color::White(), 3)->bounds();
  EXPECT_GT(puddle.min.y, 0.0f) << "just above the floor, so it wins the depth test";
  EXPECT_LT(puddle.max.y, 0.05f);
  EXPECT_GT(puddle.size().x, 1.5f);
  // The seed changes the outline, the same seed gives the same one.
  EXPECT_EQ(PropModels::Puddle(1.0f, Color::White(), 3)->vertices(),
            PropModels::Puddle(1.0f, Color::White(), 3)->vertices());
  EXPECT_NE(PropModels::Puddle(1.0f, Color::White(), 4)->vertices(),
            PropModels::Puddle(1.0f, Color::White(), 3)->vertices());

  Bounds cage = PropModels::Cage(0.7f, 1.4f)->bounds();
  EXPECT_NEAR(cage.min.y, 0.0f, 0.01f);
  EXPECT_NEAR(cage.max.y, 1.4f + 0.12f, 0.05f) << "the knob on top";
  EXPECT_NEAR(cage.size().x, 1.4f + 0.12f, 0.1f);
}

}  // namespace
}  // namespace cubby::game
