// CharacterManager: spawning and clearing the six hiders and the seeker.
#include "game/characters/CharacterManager.h"

#include "engine/log/Log.h"
#include "engine/scene/World.h"

namespace cubby::game {

// Builds a level's characters from templates, and removes or finds them again. Spawn makes each
// one through Create, which reports failure by throwing, and fills hiders and seeker only once the
// whole cast exists. Clear destroys what those members refer to, while GetRefs refills them from
// the characters already in the world.
template <typename T>
T* CharacterManager::Create(const Template& tmpl, const char* what,
                            std::vector<GameObject*>& made) {
  if (!tmpl.Valid())
    throw CharacterTemplateError(std::string("CharacterManager: no ") + what +
                                 " template is set");
  GameObject* go = world().Instantiate(tmpl);
  if (!go)
    throw CharacterTemplateError(std::string("CharacterManager: the ") + what + " template '" +
                                 tmpl.name + "' failed to build");
  // Recorded before the component check, so Spawn's catch block also destroys an object that was
  // built but lacks the character.
  made.push_back(go);
  T* character = go->GetComponent<T>();
  if (!character)
    throw CharacterTemplateError(std::string("CharacterManager: the ") + what + " template '" +
                                 tmpl.name + "' makes no " + what + " on its root object");
  return character;
}

void CharacterManager::Spawn() {
  std::vector<GameObject*> made;
  std::vector<Ref<Hider>> newHiders;
  Ref<Seeker> newSeeker;
  try {
    for (int i = 0; i < kHiderCount; ++i)
      newHiders.emplace_back(Create<Hider>(hiderTemplate, "hider", made));
    newSeeker = Create<Seeker>(seekerTemplate, "seeker", made);
  } catch (const CharacterTemplateError& e) {
    // Nothing half made stays behind: the level flow never sees a short list.
    for (GameObject* go : made) world().Destroy(go);
    Log::Error(e.what());
    throw;
  }
  // The members change only from here on, so a failed spawn leaves them as they were. This
  // appends: entries from an earlier Spawn stay in front unless Clear ran first.
  for (Ref<Hider>& h : newHiders) hiders.push_back(std::move(h));
  seeker = newSeeker;
}

void CharacterManager::Clear() {
  for (const Ref<Hider>& hider : hiders)
    if (hider) world().Destroy(hider->gameObject());
  if (seeker) world().Destroy(seeker->gameObject());
  hiders.clear();
}

void CharacterManager::GetRefs() {
  // The member list keeps its identity; only its content is replaced.
  std::vector<Ref<Hider>> found;
  for (Hider* h : world().FindObjectsOfType<Hider>()) found.emplace_back(h);
  std::vector<Seeker*> seekers = world().FindObjectsOfType<Seeker>();
  // With several seekers the first one found is taken; with none the reference becomes null.
  seeker = seekers.empty() ? nullptr : seekers.front();
  hiders = std::move(found);
}

}  // namespace cubby::game
