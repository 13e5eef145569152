// GameModel: the saved record in the preference store.
#include "variant/GameModel.h"

#include <climits>
#include <stdexcept>

#include "core/Log.h"
#include "engine/json/Json.h"
#include "engine/platform/PreferenceStore.h"

namespace cubby::variant {

// Keeps the level number as a small JSON record in the preference store. Load builds a model tied
// to the store and fills it through Parse; a missing or unusable record leaves it at level 1.
// Progress works out the next level and writes or deletes the record, so the following Load
// decides what is played next.
std::unique_ptr<GameModel> GameModel::Load(PreferenceStore& store, const GameConfig& /*config*/) {
  auto model = std::make_unique<GameModel>();
  model->store_ = &store;
  std::string text = store.GetString(kKey);
  if (text.empty()) return model;
  std::string error;
  if (!Parse(text, *model, &error)) {
    core::Log::Exception(std::runtime_error("the saved record \"" + std::string(kKey) + "\" " +
                                            error + "; starting again at level 1"));
    model->Level = 1;
  }
  model->IsTimeOut = false;
  return model;
}

// out is written only after every check has passed, so a failed read leaves it as it was. The
// error texts are predicates, because Load puts the record's name in front of them.
bool GameModel::Parse(std::string_view text, GameModel& out, std::string* error) {
  Json doc;
  std::string why;
  if (!ParseJson(text, doc, &why)) {
    if (error) *error = "is not valid JSON (" + why + ")";
    return false;
  }
  if (!doc.is_object()) {
    if (error) *error = "is not an object";
    return false;
  }
  auto it = doc.find("Level");
  if (it == doc.end() || !it->is_number_integer()) {
    if (error) *error = "has no integer \"Level\"";
    return false;
  }
  int64_t level = it->get<int64_t>();
  if (level < 1 || level > INT32_MAX) {
    if (error) *error = "has \"Level\" " + std::to_string(level) + ", not a level";
    return false;
  }
  out.Level = static_cast<int32_t>(level);
  return true;
}

std::string GameModel::ToJson() const { return DumpCompact(Json{{"Level", Level}}); }

void GameModel::Save() {
  // A model that was not made by Load has no store, and saving then does nothing.
  if (!store_) return;
  store_->SetString(kKey, ToJson());
  store_->Save();
}

void GameModel::Remove() {
  if (!store_) return;
  store_->DeleteKey(kKey);
  store_->Save();
}

void GameModel::SetChanged() { Changed.Invoke(); }

void GameModel::Progress(bool win, int sceneCount) {
  // With a sceneCount of 4, winning level 2 saves 3, and winning level 3 reaches 4 and deletes the
  // record. A loss gives 10001, which is deleted too. Level itself keeps that high number in
  // memory; level 1 comes back only with the next Load.
  if (!win) Level = 10000;
  Level += 1;
  Save();
  if (Level >= sceneCount) Remove();
}

}  // namespace cubby::variant
