// CharacterManager: spawning and clearing the six hiders and the seeker.
#include "game/level/CharacterManager.h"

#include <cassert>

#include "engine/log/Log.h"
#include "engine/scene/World.h"

namespace cubby::game {

// Makes and removes a level's characters. Spawn calls Create once per hider and then once for the
// seeker, and keeps the results in hiders and seeker. Create returns null after a warning when the
// template is unset or yields no Character of the wanted role. Clear destroys the objects those
// two members refer to, while GetRefs rebuilds both from what is in the world.
Character* CharacterManager::Create(const Template& tmpl, CharacterRole role) {
  const char* what = role == CharacterRole::Hider ? "hider" : "seeker";
  if (!tmpl.Valid()) {
    Log::Warning(std::string("CharacterManager: no ") + what + " template is set; none spawned");
    return nullptr;
  }
  GameObject* go = world().Instantiate(tmpl);
  Character* character = go ? go->GetComponent<Character>() : nullptr;
  assert(character && character->role() == role &&
         "CharacterManager: a character template's root must carry a Character of its role");
  // The assert vanishes when NDEBUG is defined, so the same condition is tested again here, and
  // the unusable instance is destroyed rather than left in the scene.
  if (!character || character->role() != role) {
    Log::Warning(std::string("CharacterManager: the ") + what + " template '" + tmpl.name +
                 "' makes no " + what + " on its root object");
    if (go) world().Destroy(go);
    return nullptr;
  }
  return character;
}

void CharacterManager::Spawn() {
  // A failed Create adds nothing, so hiders can end up shorter than kHiderCount but never holds a
  // null from here.
  for (int i = 0; i < kHiderCount; ++i)
    if (Character* hider = Create(hiderTemplate, CharacterRole::Hider)) hiders.emplace_back(hider);
  seeker = Create(seekerTemplate, CharacterRole::Seeker);
}

void CharacterManager::Clear() {
  for (const Ref<Character>& hider : hiders)
    if (hider) world().Destroy(hider->gameObject());
  if (seeker) world().Destroy(seeker->gameObject());
  hiders.clear();
}

void CharacterManager::GetRefs() {
  // The member list keeps its identity; only its content is replaced.
  std::vector<Ref<Character>> found;
  // Reset first, because the loop takes a seeker only while this is null; if there are several,
  // the first one found stays.
  seeker = nullptr;
  for (Character* c : world().FindObjectsOfType<Character>()) {
    if (c->role() == CharacterRole::Hider)
      found.emplace_back(c);
    else if (!seeker)
      seeker = c;
  }
  hiders = std::move(found);
}

}  // namespace cubby::game
