// TouchUtility: whether a touch lies on a UI element, and the world's touches passed through.
#pragma once

#include "engine/input/InputSystem.h"

namespace cubby {
class World;
}

namespace cubby::game {

// Stateless. Every call names the world whose input it reads (game code never reaches for the
// current world). The engine's joystick asks the event system the same question itself each
// frame; this is the game's way to ask it for any finger.
class TouchUtility {
 public:
  TouchUtility() = delete;

  // True when the world's UI event system reports that pointer over a UI element; false when
  // the world has no event system (no UI was ever made in it).
  static bool TouchedUI(const World& world, int fingerId);
  static int TouchCount(World& world);
  // index out of range is a programmer error, as for InputSystem::GetTouch.
  static const Touch& GetTouch(World& world, int index);
};

}  // namespace cubby::game
