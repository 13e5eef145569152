// A variant level as data: the floor, walls, swinging doors, the units (the seeker first), the
// coins and the play's duration, read from content/variant/levels/*.json (format in
// content/variant/README.md).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"

namespace cubby::variant {

struct LevelWall {
  Vec2 center;         // x, z
  Vec2 size;           // across x and z before rotation
  float rotation = 0;  // yaw, degrees
  float height = 1.4f;
};

struct LevelDoorData {
  Vec2 center;                // the middle of the doorway
  float width = 1.6f;         // across the doorway, along the door's local x
  float rotation = 0;         // yaw of the closed door, degrees
  float angleOffset = 15;     // extra opening on the pushed side, degrees
  float lerpFactor = 6;       // swing-back phase speed, radians per second
  float speedFading = 0.97f;  // amplitude factor per physics step while swinging back
};

struct LevelUnit {
  Vec2 position;
  float rotation = 0;
};

struct LevelCoinData {
  Vec2 position;
  int value = 1;
};

struct VariantLevelData {
  std::string name;   // the file name without folders and extension ("level01")
  std::string title;  // what the menu shows ("Level 1")
  Vec2 floorSize{16, 16};
  Color floorColor = Color::Hex(0xF4E9D8);
  Color wallColor = Color::Hex(0x7FB7E6);
  float duration = 30;  // seconds of play after the countdown; 0 or less: no limit
  std::vector<LevelWall> walls;
  std::vector<LevelDoorData> doors;
  std::vector<LevelUnit> units;  // units[0] is the seeker
  std::vector<LevelCoinData> coins;

  // A plain walled room with a seeker and two hiders: what a damaged file plays as.
  static VariantLevelData Fallback(std::string name);
};

struct VariantLevelParse {
  VariantLevelData data;
  std::vector<std::string> errors;    // "level01.json: walls[2].size: expected ..."
  std::vector<std::string> warnings;  // unknown fields
  bool ok() const { return errors.empty(); }
};

class VariantLevelFile {
 public:
  static constexpr size_t kMaxBytes = size_t{1} << 20;
  static constexpr size_t kMaxWalls = 1000, kMaxDoors = 100, kMaxCoins = 500;
  static constexpr size_t kMinUnits = 2, kMaxUnits = 8;
  static constexpr float kMaxFloor = 80;

  // Reads a level's text. label names the file in messages. With errors the data is the
  // fallback room (named after the file).
  static VariantLevelParse Parse(std::string_view text, const std::string& label);
  // Reads the file at path (at most kMaxBytes).
  static VariantLevelParse Load(const std::string& path);
  // The shipped level files in play order (content/variant/levels/level*.json, sorted).
  static std::vector<std::string> ShippedFiles();
  // Where a level's objects must not stand: inside a wall or a door's swing, off the floor.
  // One message per fault, "label: units[1]: inside walls[3]".
  static std::vector<std::string> CheckPlacement(const VariantLevelData& level,
                                                 const std::string& label);
};

}  // namespace cubby::variant
