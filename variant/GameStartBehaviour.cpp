// GameStartBehaviour: the boot sequence and the per-frame timer calls.
#include "variant/GameStartBehaviour.h"

#include "core/Context.h"
#include "core/Injector.h"
#include "core/Timer.h"
#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/session/FrameSettings.h"
#include "variant/GameConfig.h"
#include "variant/GameManager.h"
#include "variant/GameModel.h"
#include "variant/GameStates.h"
#include "variant/GameView.h"

namespace cubby::variant {

GameStartBehaviour::GameStartBehaviour() = default;
GameStartBehaviour::~GameStartBehaviour() = default;

void GameStartBehaviour::Start() {
  // The timer reads the world's unscaled clock, so fixed-step runs (tests, scripted runs) tick
  // their seconds on game frames rather than on the wall clock.
  World* w = &world();
  _timer = std::make_unique<core::Timer>([w] {
    return static_cast<int32_t>(static_cast<int64_t>(w->preciseUnscaledTime() * 1000.0));
  });
  // The game runs at 60 frames a second paced by the engine rather than the display's sync,
  // and keeps playing while its window is minimised or hidden.
  FrameSettings& frames = w->Service<FrameSettings>();
  frames.SetTargetFrameRate(60);
  frames.SetVsync(false);
  frames.SetRunInBackground(true);
  auto context = std::make_unique<core::Context>();
  gameManager_ = std::make_unique<GameManager>();
  stateManager_ = std::make_unique<GameStateManager>();
  injector_ = std::make_unique<core::Injector>(*context);
  context->Install(gameManager_.get(), stateManager_.get(), injector_.get());
  if (GameView* view = gameObject()->GetComponent<GameView>()) context->Install(view);
  context->Install(this, _timer.get());
  context->ApplyInstall();
  _context = std::move(context);
  // Every change of game state goes to the event log, for scripts and tools.
  stateManager_->CHANGE_STATE.Add(core::Callback<GameState*>([](GameState* state) {
    EventLog::Emit("variant_state",
                   Json{{"name", std::string(core::ShortTypeName(state->ConcreteName()))}});
  }));
  _context->Get<GameStateManager>()->SwitchToState<GameInitializeState>();
}

void GameStartBehaviour::Update() {
  if (_timer) _timer->Update();
}

void GameStartBehaviour::LateUpdate() {
  if (_timer) _timer->LateUpdate();
}

void GameStartBehaviour::OnDestroy() {
  // When the whole world goes, the screens and the level's units may already be gone: leaving a
  // state would reach them. Everything the game owns is then freed without leaving its states.
  if (world().isShuttingDown()) return;
  if (stateManager_) stateManager_->Dispose();
  if (gameManager_) gameManager_->Dispose();
}

}  // namespace cubby::variant
