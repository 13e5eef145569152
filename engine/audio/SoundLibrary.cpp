// The table of sound recipes and the clips made from them.
#include "engine/audio/SoundLibrary.h"

#include <algorithm>

#include "engine/log/Log.h"

namespace cubby {

namespace {

struct Entry {
  std::string name;
  SoundLibrary::Recipe recipe;
  int frames = 0;  // the declared length; 0 when not declared
  std::shared_ptr<AudioClip> clip;
  std::shared_ptr<AudioClip> unheard;
};

// In registration order; a game has a handful of sounds, so a linear search is the fast one.
std::vector<Entry>& Entries() {
  static std::vector<Entry> entries;
  return entries;
}

Entry* FindEntry(std::string_view name) {
  auto& entries = Entries();
  auto it =
      std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.name == name; });
  return it == entries.end() ? nullptr : &*it;
}

}  // namespace

bool SoundLibrary::Register(std::string name, Recipe recipe, float seconds) {
  if (name.empty() || !recipe) {
    Log::Warning("audio: a sound needs a name and a recipe");
    return false;
  }
  if (FindEntry(name)) {
    Log::Warning("audio: a sound named '" + name + "' is already registered; keeping the first");
    return false;
  }
  // Rounded as SoundScore rounds a length to samples.
  const int frames =
      seconds > 0.0f && seconds < 3600.0f
          ? static_cast<int>(seconds * static_cast<float>(AudioClip::kFrequency) + 0.5f)
          : 0;
  Entries().push_back({std::move(name), std::move(recipe), frames, nullptr, nullptr});
  return true;
}

bool SoundLibrary::Has(std::string_view name) { return FindEntry(name) != nullptr; }

std::vector<std::string> SoundLibrary::Names() {
  std::vector<std::string> names;
  for (const Entry& e : Entries()) names.push_back(e.name);
  return names;
}

std::shared_ptr<AudioClip> SoundLibrary::Get(std::string_view name) {
  Entry* e = FindEntry(name);
  if (!e) {
    Log::Warning("audio: no sound named '" + std::string(name) + "'");
    return nullptr;
  }
  if (e->clip) return e->clip;
  // The recipe runs on a copy: it may register sounds of its own, which moves the entries.
  const std::string key = e->name;
  const Recipe recipe = e->recipe;
  std::shared_ptr<AudioClip> clip = recipe();
  if (!clip) {
    Log::Warning("audio: the recipe of '" + key + "' made no clip");
    return nullptr;
  }
  FindEntry(key)->clip = clip;
  return clip;
}

std::shared_ptr<AudioClip> SoundLibrary::GetUnheard(std::string_view name) {
  Entry* e = FindEntry(name);
  if (!e || e->clip || e->frames == 0) return Get(name);
  if (!e->unheard) e->unheard = AudioClip::Unheard(e->name, e->frames);
  return e->unheard;
}

std::shared_ptr<AudioClip> SoundLibrary::Heard(std::shared_ptr<AudioClip> clip) {
  if (!clip || !clip->unheard()) return clip;
  auto& entries = Entries();
  auto it = std::find_if(entries.begin(), entries.end(),
                         [&](const Entry& e) { return e.unheard == clip; });
  if (it == entries.end()) return clip;  // a stand-in made elsewhere has no real sound
  std::shared_ptr<AudioClip> real = Get(std::string(it->name));
  return real ? real : clip;
}

void SoundLibrary::MakeAll() {
  for (const std::string& name : Names())
    if (!IsMade(name)) Get(name);
}

bool SoundLibrary::IsMade(std::string_view name) {
  const Entry* e = FindEntry(name);
  return e && e->clip;
}

}  // namespace cubby
