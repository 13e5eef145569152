// The showcase scene: a shipped level with its characters at their start points, the camera in
// the level's start pose and the UI layer, so that every engine module is seen working together.
#pragma once

namespace cubby {
class World;
}

namespace cubby::app {

// Builds the showcase into the world (called by the scene's builder). level is 1-based and wraps
// around the shipped levels.
void BuildShowcase(World& world, int level);

}  // namespace cubby::app
