// CharacterManager: the one scene-wide maker of the level's characters. It creates six hiders and
// one seeker from their templates when a level loads and destroys them when it is cleared.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "core/SingletonComponent.h"
#include "engine/scene/Object.h"
#include "engine/scene/Template.h"
#include "game/characters/Hider.h"
#include "game/characters/HiderList.h"
#include "game/characters/Seeker.h"

namespace cubby::game {

// Spawn could not make the level's characters: a template is unset, or its root carries no
// character of the right kind. The message names the template and what is missing.
class CharacterTemplateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class CharacterManager final : public core::SingletonComponent<CharacterManager> {
 public:
  // The level flow relies on exactly six hiders (the win count and the in-level marks).
  static constexpr int kHiderCount = 6;

  // Character templates, set where the manager is made. The root object of each instance must
  // carry a Hider (hiderTemplate) or a Seeker (seekerTemplate).
  Template seekerTemplate;
  Template hiderTemplate;

  // The hiders of the current level in creation order; empty when no level is loaded. Characters
  // and controllers keep a view of this very list (HidersView), so it is only emptied in place.
  std::vector<Ref<Hider>> hiders;
  // The seeker of the current level. After Clear it still names the destroyed seeker (reading
  // null) until the next Spawn.
  Ref<Seeker> seeker;

  // Creates six hiders (appended to hiders, hider 0 first) and then the seeker, in the active
  // scene, without controllers. All or nothing: when a template is unset or makes no character of
  // its kind, whatever this call made is destroyed again, hiders and seeker are left as they
  // were, the fault is logged and CharacterTemplateError is thrown. Calling it twice without
  // Clear leaves twelve hiders; the level flow always clears first.
  void Spawn();
  // Destroys every hider's object in list order, then the seeker's, then empties hiders. seeker
  // is left as it is. Called by the game flow's level clear.
  void Clear();
  // Refills hiders with every hider in the loaded scenes and seeker with one seeker found there.
  // A recovery tool; nothing in the game calls it.
  void GetRefs();

  // A view of hiders that stays safe to keep after the manager is gone.
  HiderList HidersView() { return HiderList(*this, hiders); }

 private:
  template <typename T>
  T* Create(const Template& tmpl, const char* what, std::vector<GameObject*>& made);
};

}  // namespace cubby::game
