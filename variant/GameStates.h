// The variant's game states: initialise (configuration) → load the level scene (model, level
// view) → menu → hide or seek play → unload → load again.
#pragma once

#include <memory>
#include <vector>

#include "core/Injectable.h"
#include "core/Injector.h"
#include "core/Mediator.h"
#include "core/State.h"
#include "core/StateManager.h"

namespace cubby {
class Scene;
class World;
namespace core {
class Context;
class Timer;
}  // namespace core
}  // namespace cubby

namespace cubby::variant {

class GameConfig;
class GameManager;
class GameModel;
class GameView;
class LevelView;

class GameState : public core::State {
 public:
  CUBBY_INJECTABLE(GameState, core::State)
};

class GameStateManager : public core::StateManager<GameState> {
 public:
  CUBBY_INJECTABLE(GameStateManager, core::StateManager<GameState>)

  // Switches to a new S (not the kept one of its class), owned here until the next fresh switch.
  template <class S>
  void SwitchToFreshState() {
    std::unique_ptr<GameState> next = std::make_unique<S>();
    GameState* state = next.get();
    // The previous fresh state is not current (a fresh switch is made from another state).
    fresh_ = std::move(next);
    SwitchToState(state);
  }

 private:
  std::unique_ptr<GameState> fresh_;
};

// Loads the configuration ("config", defaults when absent or unreadable), installs it, then
// moves on to loading the level.
class GameInitializeState : public GameState {
 public:
  CUBBY_INJECTABLE(GameInitializeState, GameState, &GameInitializeState::_gameStateManager,
                   &GameInitializeState::_context)
  void Initialize() override;
  void Dispose() override {}

 private:
  GameStateManager* _gameStateManager = nullptr;
  core::Context* _context = nullptr;
  std::unique_ptr<GameConfig> config_;
};

// Loads the saved model and the level scene it names, additively; when the scene is in, takes
// the level's extent and its LevelView, then shows the menu.
class GameLoadState : public GameState {
 public:
  CUBBY_INJECTABLE(GameLoadState, GameState, &GameLoadState::_config, &GameLoadState::_context,
                   &GameLoadState::_gameStateManager, &GameLoadState::_gameView)
  void Initialize() override;
  void Dispose() override;

 private:
  void OnSceneLoaded(Scene& scene);

  GameConfig* _config = nullptr;
  core::Context* _context = nullptr;
  GameStateManager* _gameStateManager = nullptr;
  GameView* _gameView = nullptr;
  std::unique_ptr<GameModel> model_;
  int loadedCallback_ = 0;
  int requested_ = -1;
};

class GameMenuState : public GameState {
 public:
  CUBBY_INJECTABLE(GameMenuState, GameState, &GameMenuState::_gameView,
                   &GameMenuState::_gameStateManager, &GameMenuState::_gameConfig,
                   &GameMenuState::_gameModel)
  void Initialize() override;
  void Dispose() override;

 private:
  void OnHide();
  void OnSeek();

  GameView* _gameView = nullptr;
  GameStateManager* _gameStateManager = nullptr;
  GameConfig* _gameConfig = nullptr;
  GameModel* _gameModel = nullptr;
};

// Makes the boot scene active and unloads the level scene, then loads the next one.
class GameUnloadState : public GameState {
 public:
  CUBBY_INJECTABLE(GameUnloadState, GameState, &GameUnloadState::_gameStateManager,
                   &GameUnloadState::_gameView)
  void Initialize() override;
  void Dispose() override;

 private:
  GameStateManager* _gameStateManager = nullptr;
  GameView* _gameView = nullptr;
  int unloadedCallback_ = 0;
};

}  // namespace cubby::variant
