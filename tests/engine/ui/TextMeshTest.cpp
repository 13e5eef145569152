// The glyph mesh of a scene text: where alignment puts the block, the reading direction, size,
// the outline pass and rebuilding when the text changes.
#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Font.h"
#include "engine/ui/TextMesh.h"
#include "tests/engine/ui/SystemFont.h"

namespace cubby {
namespace {

using testing::TheFont;

struct TextMeshTest : ::testing::Test {
  World world;
  TextMesh* text = world.CreateGameObject("text")->AddComponent<TextMesh>();
  TextMeshTest() { text->font = TheFont(); }
};

TEST_F(TextMeshTest, AlignmentPlacesTheBlockOnTheOrigin) {
  REQUIRE_FONT();
  text->SetText("Hello");
  text->characterSize = 1.0f;
  // Glyph quads carry the distance field's padding around the ink.
  const float pad = 0.15f;
  struct Case {
    TextAnchor alignment;
    // Expected sign of the block's extent from the origin along local x and y (0: centred).
    int x, y;
  };
  // The text reads along local -x, so a block that starts at the origin (left aligned) extends
  // into -x.
  const Case cases[] = {{TextAnchor::UpperLeft, -1, -1},
                        {TextAnchor::MiddleCenter, 0, 0},
                        {TextAnchor::LowerRight, +1, +1}};
  for (const Case& c : cases) {
    text->alignment = c.alignment;
    Bounds b = text->BuildMesh().bounds();
    SCOPED_TRACE(static_cast<int>(c.alignment));
    EXPECT_GT(b.size().x, 2.0f) << "five letters of one em";
    if (c.x < 0) {
      EXPECT_LE(b.max.x, pad);
    }
    if (c.x > 0) {
      EXPECT_GE(b.min.x, -pad);
    }
    if (c.x == 0) {
      EXPECT_NEAR(b.center().x, 0.0f, pad);
    }
    if (c.y < 0) {
      EXPECT_LE(b.max.y, pad);
    }
    if (c.y > 0) {
      EXPECT_GE(b.min.y, -pad);
    }
    if (c.y == 0) {
      EXPECT_NEAR(b.center().y, 0.0f, 0.3f);
    }
    EXPECT_EQ(b.min.z, 0.0f);
    EXPECT_EQ(b.max.z, 0.0f);
  }
}

TEST_F(TextMeshTest, GlyphsFollowEachOtherAlongLocalMinusXAndScaleWithCharacterSize) {
  REQUIRE_FONT();
  text->SetText("AB");
  const Mesh& m = text->BuildMesh();
  ASSERT_EQ(m.vertexCount(), 8u);
  float a = (m.vertices()[0].x + m.vertices()[2].x) * 0.5f;
  float b = (m.vertices()[4].x + m.vertices()[6].x) * 0.5f;
  EXPECT_GT(a, b) << "the first letter lies on the +x side";
  float width1 = text->BuildMesh().bounds().size().x;
  text->characterSize = 2.5f;
  EXPECT_NEAR(text->BuildMesh().bounds().size().x, width1 * 2.5f, 1e-3f);
}

TEST_F(TextMeshTest, AnOutlineAddsAThickerPassBehindTheFill) {
  REQUIRE_FONT();
  text->SetText("42");
  text->color = Color::Yellow();
  const size_t plain = text->BuildMesh().vertexCount();
  ASSERT_EQ(plain, 8u);
  text->outlineWidth = 0.05f;
  text->outlineColor = Color::Black();
  const Mesh& m = text->BuildMesh();
  ASSERT_EQ(m.vertexCount(), 2 * plain);
  // The first pass is the outline: drawn first, in its colour, with a lower distance threshold
  // (a thicker glyph).
  EXPECT_EQ(m.colors().front(), Color::Black());
  EXPECT_EQ(m.colors().back(), Color::Yellow());
  EXPECT_LT(m.normals().front().y, m.normals().back().y);
  EXPECT_EQ(m.normals().front().x, -1.0f) << "glyph quads for the distance-field shader";
}

TEST_F(TextMeshTest, ChangesRebuildTheMeshAndNothingElseDoes) {
  REQUIRE_FONT();
  text->SetText("10");
  EXPECT_EQ(text->BuildMesh().vertexCount(), 8u);
  Vec3 first = text->BuildMesh().vertices()[0];
  text->SetText("9");
  EXPECT_EQ(text->BuildMesh().vertexCount(), 4u);
  text->SetText("");
  EXPECT_EQ(text->BuildMesh().vertexCount(), 0u);
  text->SetText("10");
  EXPECT_EQ(text->BuildMesh().vertices()[0], first) << "same text, same quads";
  text->characterSize = 0;
  EXPECT_EQ(text->BuildMesh().vertexCount(), 0u) << "no size draws nothing";
}

}  // namespace
}  // namespace cubby
