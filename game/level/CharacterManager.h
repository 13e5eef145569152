// CharacterManager: the one scene-wide maker of the level's characters. It creates six hiders and
// one seeker from their templates when a level loads and destroys them when it is cleared.
#pragma once

#include <vector>

#include "core/SingletonComponent.h"
#include "engine/scene/Object.h"
#include "engine/scene/Template.h"
#include "game/level/Character.h"

namespace cubby::game {

class CharacterManager final : public core::SingletonComponent<CharacterManager> {
 public:
  // The level flow relies on exactly six hiders (the win count and the in-level marks).
  static constexpr int kHiderCount = 6;

  // Character templates, set where the manager is made. The root object of each instance must
  // carry a Character of the matching role.
  Template seekerTemplate;
  Template hiderTemplate;

  // The hiders of the current level in creation order; empty when no level is loaded. Characters
  // and controllers keep a pointer to this very list, so it is only ever emptied in place.
  std::vector<Ref<Character>> hiders;
  // The seeker of the current level. After Clear it still names the destroyed seeker (reading
  // null) until the next Spawn.
  Ref<Character> seeker;

  // Creates six hiders (appended to hiders, hider 0 first) and then the seeker, in the active
  // scene, without controllers. Calling it twice without Clear leaves twelve hiders; the level
  // flow always clears first. Called by the game flow's level load.
  void Spawn();
  // Destroys every hider's object in list order, then the seeker's, then empties hiders. seeker
  // is left as it is. Called by the game flow's level clear.
  void Clear();
  // Refills hiders with every hider in the loaded scenes and seeker with one seeker found there.
  // A recovery tool; nothing in the game calls it.
  void GetRefs();

 private:
  Character* Create(const Template& tmpl, CharacterRole role);
};

}  // namespace cubby::game
