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

  void CollectCoin(UnitView* unit, int value);
  void FireSound(Vec3 position);
  // Ends every controller of the play.
  void Dispose();

 private:
  core::Injector* _injector = nullptr;
  core::Context* _context = nullptr;
};

}  // namespace cubby::variant
