// The two plays (hide and seek) and the mediators of their screens.
#pragma once

#include <limits>
#include <memory>
#include <vector>

#include "core/Mediator.h"
#include "engine/math/Math.h"
#include "variant/GameStates.h"

namespace cubby {
class Camera;
}

namespace cubby::variant {

class EndGameHud;
class GameHud;
class UnitsHolderHud;
class UnitView;

// The countdown, then the level timer, and the player's coins.
class GameHudMediator : public core::Mediator<GameHud> {
 public:
  CUBBY_INJECTABLE(GameHudMediator, core::Mediator<GameHud>, &GameHudMediator::_config,
                   &GameHudMediator::_timer, &GameHudMediator::_levelView,
                   &GameHudMediator::_gameModel, &GameHudMediator::_gameManager)
  explicit GameHudMediator(bool isHided) : _isHided(isHided) {}
  void StartLevelTimer();
  void OnPostTick();
  void OnCoins(UnitView* unit, int value);

 protected:
  void Show() override;
  void Hide() override;

 private:
  GameConfig* _config = nullptr;
  core::Timer* _timer = nullptr;
  LevelView* _levelView = nullptr;
  GameModel* _gameModel = nullptr;
  GameManager* _gameManager = nullptr;
  bool _isHided;
  float _startTime = 0;
};

// The marker at the screen's edge pointing at the seeker when it is off screen (hide plays).
class RadarHudMediator : public core::Mediator<GameHud> {
 public:
  CUBBY_INJECTABLE(RadarHudMediator, core::Mediator<GameHud>, &RadarHudMediator::_timer,
                   &RadarHudMediator::_levelView)
  void OnPostTick();
  // Where the marker goes for the seeker at screen point s (pixels, bottom-left origin) on a
  // W x H screen with the marker's bounds, and its turn in degrees; false when s is on screen.
  static bool Place(Vec2 s, Vec2 screen, Vec2 min, Vec2 max, Vec2* at, float* turn);

 protected:
  void Show() override;
  void Hide() override;

 private:
  core::Timer* _timer = nullptr;
  LevelView* _levelView = nullptr;
  float _minX = 0, _maxX = 0, _minY = 0, _maxY = 0;
  Camera* _camera = nullptr;
};

class UnitsHolderHudMediator : public core::Mediator<UnitsHolderHud> {
 public:
  CUBBY_INJECTABLE(UnitsHolderHudMediator, core::Mediator<UnitsHolderHud>,
                   &UnitsHolderHudMediator::_gameManager, &UnitsHolderHudMediator::_levelView)
  explicit UnitsHolderHudMediator(bool isHided) : _isHided(isHided) {}
  void OnKilled(UnitView*);
  void OnRescued(UnitView*);

 protected:
  void Show() override;
  void Hide() override;

 private:
  GameManager* _gameManager = nullptr;
  LevelView* _levelView = nullptr;
  bool _isHided;
};

// The end of a play: "NEXT" after a win, "RESTART" after a loss; the button applies the level
// rule and reloads.
class EndGameHudMediator : public core::Mediator<EndGameHud> {
 public:
  CUBBY_INJECTABLE(EndGameHudMediator, core::Mediator<EndGameHud>, &EndGameHudMediator::_gameModel,
                   &EndGameHudMediator::_gameStateManager, &EndGameHudMediator::_gameView)
  explicit EndGameHudMediator(bool isWin) : _isWin(isWin) {}
  void OnRestart();

 protected:
  void Show() override;
  void Hide() override;

 private:
  GameModel* _gameModel = nullptr;
  GameStateManager* _gameStateManager = nullptr;
  GameView* _gameView = nullptr;
  bool _isWin;
  bool _requested = false;
};

class BaseGamePlayState : public GameState {
 public:
  CUBBY_INJECTABLE(BaseGamePlayState, GameState, &BaseGamePlayState::_gameManager,
                   &BaseGamePlayState::_levelView, &BaseGamePlayState::_gameView,
                   &BaseGamePlayState::_timer, &BaseGamePlayState::_gameStateManager,
                   &BaseGamePlayState::_gameModel, &BaseGamePlayState::_injector,
                   &BaseGamePlayState::_config)
  void Initialize() override;
  void Dispose() override;

  template <class M, class V>
  M* AddMediator(std::unique_ptr<M> mediator, V* view) {
    M* m = mediator.get();
    _injector->Inject(m);
    m->Mediate(view);
    _mediators.push_back(std::move(mediator));
    return m;
  }
  // Engine seconds at which the seeker is released (the largest float once it was).
  float startTime() const { return _startTime; }

 protected:
  void EndPlay(bool isWin);

  GameManager* _gameManager = nullptr;
  LevelView* _levelView = nullptr;
  GameView* _gameView = nullptr;
  core::Timer* _timer = nullptr;
  GameStateManager* _gameStateManager = nullptr;
  GameModel* _gameModel = nullptr;
  core::Injector* _injector = nullptr;
  GameConfig* _config = nullptr;
  std::vector<std::unique_ptr<core::Mediator<>>> _mediators;
  float _startTime = 0;

 private:
  // Mediators of the previous visit: freed at the next one, since the end screen's button
  // leaves the play from inside one of them.
  std::vector<std::unique_ptr<core::Mediator<>>> retired_;
};

class GamePlayHideState : public BaseGamePlayState {
 public:
  CUBBY_INJECTABLE(GamePlayHideState, BaseGamePlayState)
  void Initialize() override;
  void Dispose() override;
  void OnSecond();
};

class GamePlaySeekState : public BaseGamePlayState {
 public:
  CUBBY_INJECTABLE(GamePlaySeekState, BaseGamePlayState)
  void Initialize() override;
  void Dispose() override;
  void OnSecond();
};

// Hides the in-play screens (the menu state does this when it opens).
void HideGameHud(GameView& view);

}  // namespace cubby::variant
