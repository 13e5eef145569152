// The play's rules outside the units, as mediators attached by the play states: coins picked up
// (CoinsManager), cage markers over caught units (CagesManager), rescues by touch
// (RescueUnitsManager) and the noises the seeker hears (HearStepsManager).
#pragma once

#include <map>
#include <vector>

#include "core/Mediator.h"
#include "engine/math/Math.h"
#include "engine/scene/Layers.h"

namespace cubby {
// Declares four mediators that work only while a play is on, each bound to one view through
// BaseGamePlayState::AddMediator. That call first injects the members listed in CUBBY_INJECTABLE,
// which are null until then, and afterwards hands the view to Mediate. Coins, cages and rescues
// are attached in the Initialize shared by both plays, while the hearing one is attached by each
// play with its own flag. Dispose of the play calls Unmediate on them all before GameManager is
// disposed.
class Collider;
class ParticleSystem;
class Transform;
namespace core {
class Timer;
}
}  // namespace cubby

namespace cubby::variant {

class DoorView;
class GameConfig;
class GameManager;
class GameView;
class LevelView;
class UnitView;
// The fixed underlying type makes the enum complete here, so a vector of it can be a member
// without the full definition. It must stay the same type as in the definition.
enum class AnimationType : int32_t;

class CoinsManager : public core::Mediator<LevelView> {
 public:
  CUBBY_INJECTABLE(CoinsManager, core::Mediator<LevelView>, &CoinsManager::_timer,
                   &CoinsManager::_config, &CoinsManager::_gameManager, &CoinsManager::_gameView)
  void OnPostTick();
  int runningEffects() const { return static_cast<int>(_effects.size()); }

 protected:
  void Show() override;
  void Hide() override;

 private:
  core::Timer* _timer = nullptr;
  GameConfig* _config = nullptr;
  GameManager* _gameManager = nullptr;
  GameView* _gameView = nullptr;
  std::vector<ParticleSystem*> _effects;
};

class CagesManager : public core::Mediator<GameView> {
 public:
  CUBBY_INJECTABLE(CagesManager, core::Mediator<GameView>, &CagesManager::_gameManager)
  void OnKilled(UnitView* unit);
  void OnRescued(UnitView* unit);
  int cages() const { return static_cast<int>(_cagesMap.size()); }

 protected:
  void Show() override;
  void Hide() override;

 private:
  GameManager* _gameManager = nullptr;
  // Keyed by the unit, so a unit has at most one entry and cages() counts units, not calls of
  // OnKilled.
  std::map<UnitView*, Transform*> _cagesMap;
};

class RescueUnitsManager : public core::Mediator<LevelView> {
 public:
  CUBBY_INJECTABLE(RescueUnitsManager, core::Mediator<LevelView>, &RescueUnitsManager::_timer,
                   &RescueUnitsManager::_gameManager, &RescueUnitsManager::_config)
  void OnPostTick();

 protected:
  void Show() override;
  void Hide() override;

 private:
  core::Timer* _timer = nullptr;
  GameManager* _gameManager = nullptr;
  GameConfig* _config = nullptr;
  std::vector<float> _lastRescueTime;
  LayerMask _victimLayerMask = 0;
};

class HearStepsManager : public core::Mediator<LevelView> {
 public:
  CUBBY_INJECTABLE(HearStepsManager, core::Mediator<LevelView>, &HearStepsManager::_timer,
                   &HearStepsManager::_gameView, &HearStepsManager::_gameManager,
                   &HearStepsManager::_levelView)
  explicit HearStepsManager(bool isShowEffects) : _isShowEffects(isShowEffects) {}
  void OnPostTick();
  void OnDoorCollision(Collider* body);
  int runningEffects() const { return static_cast<int>(_effects.size()); }

 protected:
  void Show() override;
  void Hide() override;

 private:
  void ShowStep(UnitView& unit);
  core::Timer* _timer = nullptr;
  GameView* _gameView = nullptr;
  GameManager* _gameManager = nullptr;
  LevelView* _levelView = nullptr;
  // Has no default value: the constructor sets it, true from GamePlaySeekState and false from
  // GamePlayHideState.
  bool _isShowEffects;
  std::vector<ParticleSystem*> _effects;
  std::vector<AnimationType> _animations;
};

}  // namespace cubby::variant
