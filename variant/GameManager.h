// The play's units: makes controllers for units (the player's and the computer's), kills and
// rescues units, and raises the play's events (caught, rescued, coins, noises).
#pragma once

#include <memory>
#include <vector>

#include "core/Injectable.h"
#include "core/MulticastCallback.h"
#include "engine/math/Math.h"

namespace cubby::core {
class Context;
class Injector;
}  // namespace cubby::core

namespace cubby::variant {

class EnemyController;
class PlayerController;
class UnitView;

class GameManager : public core::Injectable {
 public:
  CUBBY_INJECTABLE(GameManager, core::Injectable, &GameManager::_injector, &GameManager::_context)

  GameManager();
  ~GameManager() override;

  core::MulticastCallback<UnitView*> UNIT_KILLED;
  core::MulticastCallback<UnitView*> UNIT_RESCUED;
  core::MulticastCallback<UnitView*, int> COINS_COLLECTED;
  core::MulticastCallback<Vec3> UNIT_SOUND;

  PlayerController* Player() const { return _player.get(); }
  int EnemiesCount() const { return static_cast<int>(_enemies.size()); }
  const std::vector<std::unique_ptr<EnemyController>>& Enemies() const { return _enemies; }

  void CreatePlayer(UnitView* unit, bool isVictim);
  void CreateEnemy(UnitView* unit, bool isVictim);
  // Catches unit: UNIT_KILLED first, then its controller is killed (and, for a computer's
  // unit, dropped).
  void Kill(UnitView* unit);
  // Brings a caught computer's unit back as a hider with a fresh controller, keeping whether it
  // was visible. The player's unit stays caught.
  void Rescue(UnitView* unit);
  void CollectCoin(UnitView* unit, int value);
  void FireSound(Vec3 position);
  // Ends every controller of the play.
  void Dispose();

 private:
  core::Injector* _injector = nullptr;
  core::Context* _context = nullptr;
  std::unique_ptr<PlayerController> _player;
  std::vector<std::unique_ptr<EnemyController>> _enemies;
  // Controllers killed during this play: kept until Dispose, since a kill comes from inside a
  // frame callback that may belong to the killed controller itself.
  std::vector<std::unique_ptr<EnemyController>> killed_;
};

}  // namespace cubby::variant
