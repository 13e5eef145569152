// The layer collision matrix: symmetric switches that come back exactly, and bad layers.
#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "engine/physics/LayerCollisionMatrix.h"

namespace cubby {
namespace {

// Exercises the table that says which pairs of layers collide, through its switches, its queries
// and whole-table comparison. A new matrix lets the tested pairs collide, a switch set in one
// order is read back in the other, and a layer can be switched off against itself.
TEST(LayerCollisionMatrixTest, SwitchesAreSymmetricAndOnlyTouchTheirPair) {
  LayerCollisionMatrix m;
  m.IgnoreLayerCollision(Layer::Player, Layer::Wall);
  EXPECT_TRUE(m.GetIgnoreLayerCollision(Layer::Wall, Layer::Player));
  EXPECT_FALSE(m.Collides(Layer::Player, Layer::Wall));
  EXPECT_TRUE(m.Collides(Layer::Player, Layer::Door));
  EXPECT_TRUE(m.Collides(Layer::AI, Layer::Wall));
  EXPECT_EQ(m.CollisionMask(Layer::Player), kAllLayers & ~Layers::MaskOf(Layer::Wall));
  m.IgnoreLayerCollision(Layer::Default, Layer::Default);
  EXPECT_FALSE(m.Collides(Layer::Default, Layer::Default));
}

TEST(LayerCollisionMatrixTest, TurningPairsOffAndBackRestoresTheTableExactly) {
  LayerCollisionMatrix m;
  m.IgnoreLayerCollision(Layer::AI, Layer::Victim);  // an unrelated switch already off
  const LayerCollisionMatrix before = m;
  // The walk-through-walls effect: the character through walls, its trigger through doors.
  const bool wasWall = m.GetIgnoreLayerCollision(Layer::Player, Layer::Wall);
  const bool wasDoor = m.GetIgnoreLayerCollision(Layer::PlayerTrigger, Layer::Door);
  m.IgnoreLayerCollision(Layer::Player, Layer::Wall, true);
  m.IgnoreLayerCollision(Layer::PlayerTrigger, Layer::Door, true);
  EXPECT_NE(m, before);
  // Puts back the value read beforehand and not a plain false, so a pair that was already off
  // would stay off.
  m.IgnoreLayerCollision(Layer::Player, Layer::Wall, wasWall);
  m.IgnoreLayerCollision(Layer::PlayerTrigger, Layer::Door, wasDoor);
  EXPECT_EQ(m, before);
  // Reset also clears the AI and Victim switch, which the restore above had to keep.
  m.Reset();
  EXPECT_EQ(m, LayerCollisionMatrix{});
}

TEST(LayerCollisionMatrixTest, LayersOutOfRangeWarnAndChangeNothing) {
  LayerCollisionMatrix m;
  int warnings = Log::Count(LogLevel::Warning);
  m.IgnoreLayerCollision(-1, 3);
  m.IgnoreLayerCollision(3, 32);
  EXPECT_EQ(Log::Count(LogLevel::Warning), warnings + 2);
  EXPECT_EQ(m, LayerCollisionMatrix{});
  // A bad layer reads as neither ignored nor colliding, so the two answers are not opposites here.
  EXPECT_FALSE(m.GetIgnoreLayerCollision(40, 1));
  EXPECT_FALSE(m.Collides(40, 1));
  EXPECT_EQ(m.CollisionMask(-2), 0u);
}

}  // namespace
}  // namespace cubby
