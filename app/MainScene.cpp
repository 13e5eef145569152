// The main scene's content.
#include "app/MainScene.h"

#include <string>
#include <utility>
#include <vector>

#include "data/SerializeEventHandler.h"
#include "data/UserData.h"
#include "engine/log/Log.h"
#include "engine/navigation/NavMeshCacheSystem.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/flow/GameScene.h"
#include "game/level/LevelFile.h"
#include "game/level/LevelLoader.h"
#include "services/ads/AdManager.h"
#include "services/analytics/TrackerController.h"
#include "services/remoteconfig/RemoteConfigControl.h"

namespace cubby::app {

namespace {

// Every shipped level as a template, in file order; their navigation comes from the world's bake
// cache (on the session's data folder), so only the first run on a folder bakes.
std::vector<Template> LevelTemplates(World& world) {
  std::vector<Template> out;
  for (const std::string& file : game::LevelFile::ShippedFiles()) {
    game::LoadedLevel loaded = game::LevelLoader::Load(file, NavMeshCacheSystem::Of(world).cache());
    for (const std::string& e : loaded.errors) Log::Warning(e);
    out.push_back(loaded.levelTemplate);
  }
  return out;
}

// Sets the record's level number (--level) once the record is loaded, before the first level
// loads: the saver loads the record as it wakes, and the level flow loads its level on its first
// frame.
class RecordLevelOverride final : public Component {
 public:
  int level = 1;
  void Awake() override {
    data::UserData::Load(false);
    data::UserData::current->level = level;
  }
};

}  // namespace

void BuildMainScene(World& world, std::optional<int> level) {
  // The record first: loaded once, kept across scene loads, saved on pause and quit.
  GameObject* saver = world.CreateGameObject("SerializeEventHandler");
  saver->AddComponent<data::SerializeEventHandler>();
  if (level) saver->AddComponent<RecordLevelOverride>()->level = *level;
  // The services: ads (it loads the record too), remote configuration (the flow starts it once
  // analytics is ready) and the analytics tracker, which checks the back-end before the first
  // frame. Nothing waits for them.
  world.CreateGameObject("AdManager")->AddComponent<services::AdManager>();
  world.CreateGameObject("RemoteConfigControl")->AddComponent<services::RemoteConfigControl>();
  world.CreateGameObject("TrackerController")->AddComponent<services::TrackerController>();

  std::vector<Template> levels = LevelTemplates(world);
  if (levels.empty()) {
    Log::Error("main scene: no shipped levels were found");
    return;
  }

  game::BuildGameScene(world, std::move(levels));
}

}  // namespace cubby::app
