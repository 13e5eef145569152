// The main scene: the game itself, played level after level.
#pragma once

#include <optional>

namespace cubby {
class World;
}

namespace cubby::app {

// Builds the main scene into the world (called by the scene's builder): the record's saver, the
// level flow with every shipped level, the characters' manager, the game camera that follows the
// player, the view cone, the in-level and start screens with the two play controls, and the
// sounds. level, when given, replaces the record's level number before the first level loads.
void BuildMainScene(World& world, std::optional<int> level);

}  // namespace cubby::app
