// Character: the common base component of the hider and the seeker, carrying whether the player
// controls it and whether it takes part in the running level.
#pragma once

#include "engine/scene/Component.h"

namespace cubby::game {

// Which side of the game a character plays; lets the character manager tell hiders from seekers
// without knowing the derived classes.
enum class CharacterRole { Hider, Seeker };

class Character : public Component {
 public:
  // This character is the one the player controls. Set by the level start; read by the game flow
  // to credit coins, catches and rescues to the player.
  bool isPlayer = false;

  // Each derived character states its side once.
  virtual CharacterRole role() const = 0;
  bool IsPlaying() const { return isPlaying; }

 protected:
  // Takes part in the running level; set and cleared by the derived classes' start and stop.
  bool isPlaying = false;
};

}  // namespace cubby::game
