// The plain description of one level map as read from a level file: geometry, colours, hide
// points, coins, puddles, the start circle and the level's rules. No scene objects here.
#pragma once

#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace cubby::game {

// A solid box: a wall segment or an obstacle. Its centre and full edge lengths are in metres; it
// is turned by rotationY degrees about the vertical axis (clockwise seen from above).
struct LevelBox {
  Vec3 center{};
  Vec3 size{1, 1, 1};
  float rotationY = 0.0f;
};

// A door leaf: a box on the "Door" layer. A passable door is walked through by the characters
// (navigation ignores it) but still blocks sight; an impassable one is a wall for navigation too.
struct LevelDoor {
  LevelBox box;
  bool passable = true;
};

struct LevelCoin {
  Vec3 position{};
  int value = 1;
};

// A paint puddle lying on the floor: size is its extent along x and z in metres.
struct LevelPuddle {
  Vec3 position{};
  Vec2 size{1, 1};
  Color color = Color::White();
};

struct LevelData {
  std::string name;
  // The floor is a rectangle centred on the origin at y = 0; size is its extent along x and z.
  Vec2 floorSize{16, 16};
  Color floorColor = Color::Hex(0xd9d4c7);
  Color wallColor = Color::Hex(0x6f8fb3);
  std::vector<LevelBox> walls;
  std::vector<LevelDoor> doors;
  std::vector<Vec3> hidePoints;
  std::vector<LevelCoin> coins;
  std::vector<LevelPuddle> puddles;
  Vec3 startCenter{};
  float startRadius = 1.6f;
  float duration = 30.0f;
  float minHiderSeekCount = 6.0f;

  // A small open room that is always playable: what a caller uses when a level file is bad.
  static LevelData Fallback();
};

}  // namespace cubby::game
