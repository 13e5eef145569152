// The main scene: the game itself, played level after level.
#pragma once

#include <optional>

namespace cubby {
class World;
}

namespace cubby::app {

// Builds the main scene into the world (called by the scene's builder): the record's saver, the
// ad, remote-configuration and analytics services, and the game (game::BuildGameScene) on every
// shipped level. level, when given, replaces the record's level number before the first level
// loads.
void BuildMainScene(World& world, std::optional<int> level);

}  // namespace cubby::app
