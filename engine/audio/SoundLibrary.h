// The process's named sounds: recipes registered by name, each made into a clip on first use.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace cubby {

// Games register how to make each of their sounds (typically with SoundScore); a clip is made the
// first time someone asks for it and kept for the life of the process, shared by every world
// (clips are immutable). A run that never asks for a sound never makes it. Main thread only.
class SoundLibrary {
 public:
  using Recipe = std::function<std::shared_ptr<AudioClip>()>;

  // Registers recipe under name. False with a warning when the name is empty, the recipe is
  // empty, or the name is taken (a name means one sound; the first recipe stays). seconds, when
  // above 0, is the length the recipe makes (as SoundScore rounds it: seconds x 48,000 frames,
  // to the nearest), so that a world nobody hears can have the sound without making it.
  static bool Register(std::string name, Recipe recipe, float seconds = 0.0f);
  static bool Has(std::string_view name);
  // The registered names in registration order.
  static std::vector<std::string> Names();

  // The clip of that name, made now when it has not been made yet; null with a warning for an
  // unknown name or a recipe that makes nothing.
  static std::shared_ptr<AudioClip> Get(std::string_view name);
  // For a world nobody hears: the clip when it has been made, else, for a recipe registered with
  // its length, a clip of that length without samples (AudioClip::Unheard, one per name), else
  // the clip made now as Get makes it.
  static std::shared_ptr<AudioClip> GetUnheard(std::string_view name);
  // For a world that is heard again: the real clip (made now when needed) of a stand-in that
  // GetUnheard gave; any other clip (null included) as it is.
  static std::shared_ptr<AudioClip> Heard(std::shared_ptr<AudioClip> clip);
  // Makes every registered clip that has not been made yet (so none is made mid-game).
  static void MakeAll();
  // Whether the clip of that name has been made.
  static bool IsMade(std::string_view name);
};

}  // namespace cubby
