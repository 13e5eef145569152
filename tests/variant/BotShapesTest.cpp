// How far a point lies from a view shape as the bot reads it off the floor: inside is 0, outside
// the distance to the nearest edge, a cut-short rim counts where it was cut, and the disc's last
// slice joins its first.
#include <gtest/gtest.h>

#include <vector>

#include "variant/VariantBot.h"

namespace cubby::variant {
namespace {

// A cone from the origin along +y to a rim 4 m ahead, 2 m either side.
const std::vector<Vec2> kCone = {{0, 0}, {-2, 4}, {0, 4}, {2, 4}};
// The same cone with its middle ray cut short at 1 m by a wall.
const std::vector<Vec2> kCutCone = {{0, 0}, {-2, 4}, {0, 1}, {2, 4}};
// A square "disc" round the origin, its rim in order.
const std::vector<Vec2> kDisc = {{0, 0}, {1, 1}, {-1, 1}, {-1, -1}, {1, -1}};

TEST(BotShapes, FanDistanceIsZeroInsideAndTheEdgeDistanceOutside) {
  struct Case {
    const std::vector<Vec2>* fan;
    bool closed;
    Vec2 p;
    float distance;
  };
  const Case cases[] = {
      {&kCone, false, {0, 2}, 0},             // on the axis
      {&kCone, false, {1.9f, 3.9f}, 0},       // a corner of the rim
      {&kCone, false, {0, 5}, 1},             // past the rim
      {&kCone, false, {0, -1}, 1},            // behind the apex
      {&kCutCone, false, {0, 3}, 1.109400f},  // beyond the cut: outside, nearest a cut edge
      {&kCutCone, false, {0, 0.5f}, 0},
      {&kDisc, true, {0.9f, 0}, 0},           // in the slice that closes the disc
      {&kDisc, false, {0.9f, 0}, 0.636396f},  // the same slice left open
      {&kDisc, true, {3, 0}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.p.x << ", " << c.p.y << ")");
    EXPECT_NEAR(VariantBot::FanDistance(c.p, *c.fan, c.closed), c.distance, 1e-4f);
  }
}

TEST(BotShapes, AShapeNotDrawnIsFarFromEverything) {
  // A seeker whose shapes are off (not yet out) reads as no fan at all.
  EXPECT_GT(VariantBot::FanDistance({0, 0}, {}, false), 1e6f);
  EXPECT_GT(VariantBot::FanDistance({0, 0}, {{0, 0}, {1, 1}}, true), 1e6f);
}

}  // namespace
}  // namespace cubby::variant
