// The program's scenes ("the editor"): what each scene holds, wired in code.
#pragma once

#include "app/AppOptions.h"

namespace cubby {
class World;
}

namespace cubby::app {

// Scene build indices.
inline constexpr int kMainScene = 0;
inline constexpr int kShowcaseScene = 1;
inline constexpr int kPainterScene = 2;
inline constexpr int kCaptureScene = 3;
inline constexpr int kRadarFanScene = 4;
inline constexpr int kDepthTestScene = 5;

// Registers every scene of the program with the world.
void RegisterScenes(World& world, const AppOptions& options);

}  // namespace cubby::app
