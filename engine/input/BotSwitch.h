// Whether the world's built-in player stands in for the person: the program's --bot, the
// script's {"bot":"on"} / {"bot":"off"} and tests set it; the game's bot reads it every frame.
#pragma once

namespace cubby {

class World;

// One per world (world.Service<BotSwitch>()). The engine only keeps the switch: what the bot
// plays is the game's, and it plays through the input like a finger (SyntheticPointer).
class BotSwitch {
 public:
  explicit BotSwitch(World&) {}

  bool on() const { return on_; }
  void Set(bool on) { on_ = on; }

 private:
  bool on_ = false;
};

}  // namespace cubby
