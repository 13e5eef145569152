// The controllers of a play's units: the computer's (EnemyController, running the unit's
// behaviour graph) and the player's (PlayerController, driven by the joystick), each with its
// live state and its own child injection context.
#pragma once

#include <memory>

#include "core/Context.h"
#include "core/Injectable.h"
#include "core/Injector.h"
#include "core/State.h"
#include "core/StateManager.h"
#include "engine/math/Math.h"

namespace cubby {
class Collider;
class Joystick;
class Transform;
namespace core {
class Timer;
}
}  // namespace cubby

namespace cubby::variant {

class GameConfig;
class GameManager;
class GameView;
class Node;
class UnitView;

class EnemyState : public core::State {
 public:
  CUBBY_INJECTABLE(EnemyState, core::State)
};
class PlayerState : public core::State {
 public:
  CUBBY_INJECTABLE(PlayerState, core::State)
};

class EnemyController : public core::Injectable {
 public:
  CUBBY_INJECTABLE(EnemyController, core::Injectable, &EnemyController::_config)

  EnemyController(UnitView* view, core::Context& root);
  ~EnemyController() override;

  UnitView* View() const { return _view; }
  Vec2 Position() const;
  float Speed() const;
  float RotationSpeed() const;

  void Live(bool isVictim);
  void Kill();
  void Dispose();
  Collider* GetSeenVictim() const;

  // The nearest noise heard, (x, z); (0, 0) when none.
  Vec2 LastHearVictim{};

 private:
  GameConfig* _config = nullptr;
  UnitView* _view;
  core::Context childContext_;
  core::Injector childInjector_;
  core::StateManager<EnemyState> _enemyStateManager;
  std::unique_ptr<EnemyState> live_;
};

class PlayerController : public core::Injectable {
 public:
  CUBBY_INJECTABLE(PlayerController, core::Injectable, &PlayerController::_config)

  PlayerController(core::Context& root, UnitView* view);
  ~PlayerController() override;

  UnitView* View() const { return _view; }
  Vec2 Position() const;
  bool IsDied() const;

  void Live(bool isVictim);
  void Kill();
  void Dispose();
  Collider* RaycastVictim() const;

 private:
  GameConfig* _config = nullptr;
  UnitView* _view;
  core::Context childContext_;
  core::Injector childInjector_;
  core::StateManager<PlayerState> _playerStateManager;
  std::unique_ptr<PlayerState> live_;
};

// Runs the unit's behaviour graph: catches what it sees, processes the current node, and (for a
// seeker) remembers the nearest noise.
class EnemyLiveState : public EnemyState {
 public:
  CUBBY_INJECTABLE(EnemyLiveState, EnemyState, &EnemyLiveState::_timer,
                   &EnemyLiveState::_enemyController, &EnemyLiveState::_injector,
                   &EnemyLiveState::_gameManager)
  void Initialize() override;
  void Dispose() override;
  Node* currentNode() const { return _currentNode; }

  void OnNodeEntered(Node* node);
  void OnPostTick();
  void OnSound(Vec3 position);

 private:
  core::Timer* _timer = nullptr;
  EnemyController* _enemyController = nullptr;
  core::Injector* _injector = nullptr;
  GameManager* _gameManager = nullptr;
  Node* _currentNode = nullptr;
};

// Moves the player's unit by the joystick and catches what it sees.
class PlayerLiveState : public PlayerState {
 public:
  CUBBY_INJECTABLE(PlayerLiveState, PlayerState, &PlayerLiveState::_timer, &PlayerLiveState::_view,
                   &PlayerLiveState::_playerController, &PlayerLiveState::_config,
                   &PlayerLiveState::_gameManager)
  void Initialize() override;
  void Dispose() override;
  void OnTick();

  // One step of the stick (h, v) over dt: the unit turns towards the stick's direction and walks
  // only as much as it faces it (not at all 90 degrees or more away). Returns the new yaw and
  // writes the speed.
  static float Steer(float yaw, float h, float v, float dt, float angleLerpFactor, float speed,
                     float* velocity);

 private:
  core::Timer* _timer = nullptr;
  GameView* _view = nullptr;
  PlayerController* _playerController = nullptr;
  GameConfig* _config = nullptr;
  GameManager* _gameManager = nullptr;
  Joystick* _joystick = nullptr;
  Transform* _transform = nullptr;
};

}  // namespace cubby::variant
