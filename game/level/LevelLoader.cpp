// LevelLoader: parse, bake through the cache, build the template.
#include "game/level/LevelLoader.h"

#include <filesystem>

#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "game/level/LevelBuilder.h"
#include "game/level/LevelFile.h"
#include "game/level/LevelNavigation.h"

namespace cubby::game {

LoadedLevel LevelLoader::Load(const std::string& path, NavMeshCache& cache) {
  LoadedLevel out;
  std::string name = std::filesystem::path(path).filename().string();
  std::string text, why;
  LevelParseResult parsed;
  if (!ReadFileLimited(path, LevelFile::kMaxBytes, text, &why)) {
    parsed.errors.push_back(name + ": " + why);
    parsed.data = LevelData::Fallback();
  } else {
    parsed = LevelFile::Parse(text, name);
  }
  for (const std::string& w : parsed.warnings) Log::Warning(w);
  for (const std::string& e : parsed.errors) Log::Warning(e);
  out.ok = parsed.ok;
  out.errors = std::move(parsed.errors);
  auto data = std::make_shared<const LevelData>(std::move(parsed.data));
  out.data = data;
  // A bad file's fallback room is baked under its own key so it never shadows the real level.
  std::string key = out.ok ? name : name + "#fallback";
  NavCacheResult nav =
      cache.Get(key, out.ok ? std::string_view(text) : std::string_view(key),
                LevelNavigation::Settings(), [&] { return LevelNavigation::MakeInput(*data); });
  out.navigationData = nav.data;
  out.levelTemplate = LevelBuilder::MakeTemplate(data, nav.data);
  return out;
}

}  // namespace cubby::game
