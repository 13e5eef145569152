// GameMode: the two ways to play a level, shared by the game flow, the characters and the screens.
#pragma once

#include <cstdint>

namespace cubby::core {

// Hide: the player is hider 0 of six and a computer-controlled seeker hunts.
// Seek: the player is the seeker and hunts six computer-controlled hiders.
enum class GameMode : int32_t { Hide = 0, Seek = 1 };

}  // namespace cubby::core
