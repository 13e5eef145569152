// The boot-to-menu states and the unload state.
#include "variant/GameStates.h"

#include <algorithm>
#include <string>

#include "core/Context.h"
#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshWorld.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/TextResource.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "variant/CameraFollower.h"
#include "variant/GameConfig.h"
#include "variant/GameModel.h"
#include "variant/GameView.h"
#include "variant/LevelView.h"
#include "variant/MenuHud.h"
#include "variant/PlayStates.h"

namespace cubby::variant {

// ---- GameInitializeState -------------------------------------------------------------------

void GameInitializeState::Initialize() {
  // Starts from the defaults, which remain in force if the text fails to read or to apply. A text
  // that is neither failed nor loaded passes without a message.
  config_ = std::make_unique<GameConfig>();
  TextResource text = TextResources::Load("variant", GameConfig::Name);
  if (text.status == TextResource::Status::Failed) {
    Log::Error("variant: the configuration cannot be read (" + text.error +
               "); playing with the default configuration");
  } else if (text.loaded()) {
    std::string error;
    std::vector<std::string> warnings;
    // Applied to a separate object, so config_ takes on the result only when Apply succeeds.
    GameConfig read;
    if (!GameConfig::Apply(text.text, read, &error, &warnings)) {
      Log::Error("variant: the configuration failed to load: " + error +
                 "; playing with the default configuration");
    } else {
      *config_ = std::move(read);
    }
    for (const std::string& w : warnings) Log::Warning(w);
  }
  // The config is installed before the switch because GameLoadState already reads it when it loads
  // the model. config_ keeps the ownership; the context is given a plain pointer.
  _context->Install(config_.get());
  _gameStateManager->SwitchToState<GameLoadState>();
}

// ---- GameLoadState -------------------------------------------------------------------------

void GameLoadState::Initialize() {
  World& world = _gameView->world();
  model_ = GameModel::Load(world.Service<PreferenceStore>(), *_config);
  // Level scenes are 1 .. count - 1. A record naming another index (levels were removed since
  // it was saved) starts again at level 1 rather than loading nothing or the boot scene.
  if (model_->Level < 1 || model_->Level >= world.sceneCountInBuild()) {
    Log::Warning("variant: the saved level " + std::to_string(model_->Level) +
                 " is not a level of this build; starting at level 1");
    // Corrects the model only. The stored record keeps the old number until the next Save or
    // Remove.
    model_->Level = 1;
  }
  _context->Install(model_.get());
  // Registered before the load is requested, so the scene's arrival cannot be missed. The index
  // check ignores other scenes that finish loading meanwhile.
  loadedCallback_ = world.OnSceneLoaded([this](Scene& scene, LoadSceneMode) {
    if (scene.buildIndex() == requested_) OnSceneLoaded(scene);
  });
  // Has to be set before LoadScene, since the callback compares against it.
  requested_ = model_->Level;
  world.LoadScene(model_->Level, LoadSceneMode::Additive);
}

void GameLoadState::OnSceneLoaded(Scene& scene) {
  World& world = _gameView->world();
  world.SetActiveScene(&scene);
  Vec3 lo, hi;
  // Height is dropped: corners (-5, 0, -8) and (5, 2, 8) give {-5, -8, 5, 8}. If there are no
  // bounds, LevelBounds keeps its zeros.
  if (NavMesh::WorldOf(world).VertexBounds(&lo, &hi))
    model_->LevelBounds = {lo.x, lo.z, hi.x, hi.z};
  LevelView* level = nullptr;
  // Only the first root object is examined, so a LevelView placed on another object does not
  // count. Without one the game stays in this state and the menu does not open.
  if (!scene.rootObjects().empty()) level = scene.rootObjects().front()->GetComponent<LevelView>();
  if (!level) {
    Log::Error("variant: the level scene '" + scene.name() +
               "' has no LevelView on its first object");
    return;
  }
  // Installed before the switch, so that the states that follow can have the level injected.
  _context->Install(level);
  _gameStateManager->SwitchToState<GameMenuState>();
}

void GameLoadState::Dispose() {
  // 0 means that nothing is registered, so resetting it makes a repeated Dispose harmless. Removal
  // matters because the callback holds this state's pointer.
  if (loadedCallback_) _gameView->world().RemoveSceneCallback(loadedCallback_);
  loadedCallback_ = 0;
}

// ---- GameMenuState -------------------------------------------------------------------------

void GameMenuState::Initialize() {
  // The camera is optional and skipped when absent, but the menu and its two buttons are used
  // unchecked and must be set on the view.
  if (CameraFollower* camera = _gameView->cameraFollower) {
    camera->ResetPosition();
    camera->Zoom(_gameConfig->GetValue(GameParam::CameraMenuZoom), false);
  }
  HideGameHud(*_gameView);
  MenuHud* menu = _gameView->menuHud;
  menu->Show();
  // Both listeners capture this state, so they may not outlive it; Dispose takes them off again.
  menu->BtnHide->onClick.AddListener([this] { OnHide(); });
  menu->BtnSeek->onClick.AddListener([this] { OnSeek(); });
  // The saved level is the loaded level scene's index, so the first level scene reads LEVEL 1.
  menu->ShowLevel(_gameModel->Level);
}

// Starts the zoom for the chosen side and then leaves the menu. Hiding uses CameraGameZoom, 60 by
// default, where seeking uses CameraSeekZoom, 15 by default.
void GameMenuState::OnHide() {
  if (CameraFollower* camera = _gameView->cameraFollower)
    camera->Zoom(_gameConfig->GetValue(GameParam::CameraGameZoom), true);
  _gameStateManager->SwitchToState<GamePlayHideState>();
}

void GameMenuState::OnSeek() {
  if (CameraFollower* camera = _gameView->cameraFollower)
    camera->Zoom(_gameConfig->GetValue(GameParam::CameraSeekZoom), true);
  _gameStateManager->SwitchToState<GamePlaySeekState>();
}

void GameMenuState::Dispose() {
  MenuHud* menu = _gameView->menuHud;
  menu->Hide();
  // Clears every listener on the button, including those added by other code, so nothing else
  // should rely on a listener here surviving the menu.
  menu->BtnHide->onClick.RemoveAllListeners();
  menu->BtnSeek->onClick.RemoveAllListeners();
}

// ---- GameUnloadState -----------------------------------------------------------------------

void GameUnloadState::Initialize() {
  World& world = _gameView->world();
  std::vector<Scene*> scenes = world.LoadedScenes();
  // The first loaded scene is taken as the one that stays and the second as the level. The first
  // is made active so that the level is not the active scene while it unloads.
  if (!scenes.empty()) world.SetActiveScene(scenes[0]);
  // With no level loaded no unload event would come, so the next load starts at once.
  if (scenes.size() < 2) {
    _gameStateManager->SwitchToState<GameLoadState>();
    return;
  }
  // The index is copied now, so the callback does not depend on the scene pointer once the level
  // is gone.
  int level = scenes[1]->buildIndex();
  unloadedCallback_ = world.OnSceneUnloaded([this, level](Scene& scene) {
    // Loading waits for the unload to finish, because the next level may have the same index as
    // the one being removed.
    if (scene.buildIndex() == level) _gameStateManager->SwitchToState<GameLoadState>();
  });
  world.UnloadScene(level);
}

void GameUnloadState::Dispose() {
  // Removes the callback that captured this state, so a later unload of the same level cannot call
  // into it.
  if (unloadedCallback_) _gameView->world().RemoveSceneCallback(unloadedCallback_);
  unloadedCallback_ = 0;
}

}  // namespace cubby::variant
