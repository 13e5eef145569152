// BoosterRig: the scene object that holds the three boosters with the game's materials and
// lengths, as the main scene (and the level flow's tests) place it.
#pragma once

namespace cubby {
class World;
}  // namespace cubby

namespace cubby::game {

class IgnoreWall;
class Invisibility;
class SpeedBooster;

struct BoosterSet {
  SpeedBooster* speed = nullptr;
  Invisibility* invisibility = nullptr;
  IgnoreWall* ignoreWall = nullptr;
};

// Seconds the walk through walls lasts in the game: as long as invisibility, long enough to cut
// across a room or two.
inline constexpr float kIgnoreWallSeconds = 5.0f;

// A root object "Boosters" with a SpeedBooster, an Invisibility and an IgnoreWall, each with its
// material (BoosterMaterials) and IgnoreWall's duration kIgnoreWallSeconds.
BoosterSet AddBoosters(World& world);

}  // namespace cubby::game
