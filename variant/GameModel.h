// The variant's progress: the level being played (saved under "model" in the preference store)
// and what a play leaves for the screens (time-out, the level's extent).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/Injectable.h"
#include "core/MulticastCallback.h"

namespace cubby {
class PreferenceStore;
}

namespace cubby::variant {

class GameConfig;

class GameModel : public core::Injectable {
 public:
  CUBBY_INJECTABLE(GameModel, core::Injectable)

  // The preference key of the saved record.
  static constexpr const char* kKey = "model";

  // The saved record of store, or level 1 when there is none. A record that is not an object
  // with an integer "Level" of at least 1 is logged (naming the record and the fault) and
  // replaced by level 1; the store is not touched until the next Save. The model keeps store to
  // save into (it must outlive the model).
  static std::unique_ptr<GameModel> Load(PreferenceStore& store, const GameConfig& config);
  // Reads a record's text; false with error saying what is wrong.
  static bool Parse(std::string_view text, GameModel& out, std::string* error);
  // The record: {"Level":n}.
  std::string ToJson() const;

  // Writes the record and saves the store.
  void Save();
  // Deletes the record and saves the store.
  void Remove();
  void SetChanged();
  // The level rule after a play: a loss sets the level past every level; then the level moves on
  // by one and is saved, and a level at or past sceneCount (the scenes in the build, the boot
  // scene included) deletes the record. So a win moves to the next level, after the last back to
  // level 1, and a loss starts again at level 1.
  void Progress(bool win, int sceneCount);

  core::MulticastCallback<> Changed;
  // Build index of the level scene to play (level scenes are 1 .. scene count - 1).
  int32_t Level = 1;
  bool IsTimeOut = false;
  // Extent of the level's navigation surface: min x, min z, max x, max z.
  std::array<float, 4> LevelBounds{};

 private:
  PreferenceStore* store_ = nullptr;
};

}  // namespace cubby::variant
