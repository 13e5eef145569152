// Feeds arbitrary bytes to the variant's two readers: as the configuration text (applied over
// the defaults) and as the saved model under "model". Checks that a configuration either applies
// with every parameter still readable or is refused leaving the defaults untouched, that a model
// always results with a level of at least 1, and that a model's record reads back to itself.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/log/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "variant/GameConfig.h"
#include "variant/GameModel.h"

namespace {

cubby::PreferenceStore& Store() {
  static cubby::PreferenceStore* store = [] {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "cubby-fuzz-variant-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    cubby::Log::SetStderrLevel(cubby::LogLevel::Error);
    return new cubby::PreferenceStore(pattern);
  }();
  return *store;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace cubby::variant;
  const std::string text(reinterpret_cast<const char*>(data), size);

  GameConfig config;
  const GameConfig defaults;
  std::string error;
  if (GameConfig::Apply(text, config, &error)) {
    for (int i = 0; i < kGameParamCount; ++i) (void)config.GetValue(static_cast<GameParam>(i));
  } else {
    if (error.empty()) std::abort();
    for (int i = 0; i < kGameParamCount; ++i)
      if (config.GetValue(static_cast<GameParam>(i)) !=
          defaults.GetValue(static_cast<GameParam>(i)))
        std::abort();
  }
  cubby::Vec3 v;
  (void)GameConfig::TryParseVector3(text, v);

  cubby::PreferenceStore& store = Store();
  store.DeleteAll();
  store.SetString(GameModel::kKey, text);
  auto model = GameModel::Load(store, config);
  if (!model || model->Level < 1 || model->IsTimeOut) std::abort();
  GameModel back;
  if (!GameModel::Parse(model->ToJson(), back, nullptr) || back.Level != model->Level) std::abort();
  return 0;
}
