// The variant's boot component: builds the root injection context and the frame timer, enters
// the first game state, and drives the timer every frame.
#pragma once

#include <memory>

#include "core/Injectable.h"
#include "engine/scene/Component.h"

namespace cubby::core {
class Context;
class Injector;
class Timer;
}  // namespace cubby::core

namespace cubby::variant {

class GameManager;
class GameStateManager;

class GameStartBehaviour : public Component, public core::Injectable {
 public:
  CUBBY_INJECTABLE(GameStartBehaviour, core::Injectable)

  GameStartBehaviour();
  ~GameStartBehaviour() override;

  // Boot: timer, root context (game manager, state manager, injector, this object's components,
  // timer), injection, then the first state.
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

  // The root context; null before boot.
  core::Context* Context() const { return _context.get(); }
  core::Timer* timer() const { return _timer.get(); }

 private:
  std::unique_ptr<core::Timer> _timer;
  std::unique_ptr<core::Context> _context;
  std::unique_ptr<GameManager> gameManager_;
  std::unique_ptr<GameStateManager> stateManager_;
  std::unique_ptr<core::Injector> injector_;
};

}  // namespace cubby::variant
