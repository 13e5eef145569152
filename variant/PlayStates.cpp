// The plays and their screens' mediators.
#include "variant/PlayStates.h"

#include <cmath>
#include <limits>
#include <string>

#include "core/Context.h"
#include "core/LineIntersection.h"
#include "core/Timer.h"
#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "services/ads/AdManager.h"
#include "services/analytics/AppEventTracker.h"
#include "variant/CameraFollower.h"
#include "variant/EnemyController.h"
#include "variant/GameConfig.h"
#include "variant/GameHud.h"
#include "variant/GameManager.h"
#include "variant/GameModel.h"
#include "variant/GameView.h"
#include "variant/LevelView.h"
#include "variant/PlayManagers.h"
#include "variant/UnitView.h"

namespace cubby::variant {

namespace {
// Runs a play from countdown to end screen. Initialize attaches the mediators and gives units
// their controllers; then OnSecond, called on the one-second tick, releases the seeker once
// _startTime has passed and looks for the end of the play. The two sides meet in
// GameModel::IsTimeOut, which GameHudMediator sets when the level timer runs out and OnSecond
// reads. The end screen's button then moves the level on and leaves the play, and Dispose detaches
// the mediators before GameManager goes. Storing kNever in _startTime makes the release happen
// once, since no clock value exceeds it.
constexpr float kNever = std::numeric_limits<float>::max();
float Now(const World& world) { return core::Timer::time(world); }
}  // namespace

// Hides the panels only. Their mediators stay attached and subscribed until the state's Dispose.
void HideGameHud(GameView& view) {
  if (view.gameHud) view.gameHud->Hide();
  if (view.unitsHolderHud) view.unitsHolderHud->Hide();
}

// ---- GameHudMediator -----------------------------------------------------------------------

void GameHudMediator::Show() {
  _view->TimeToHideLabelText(_isHided ? "Time to Hide" : "Starting in");
  // The same parameter sets _startTime in BaseGamePlayState::Initialize, so the countdown on
  // screen and the seeker's release agree.
  float delay = _config->GetValue(GameParam::GameStartDelayDuration);
  _view->TimeToHide(delay);
  GameHud* hud = _view;
  // Runs from delay to 0 in delay seconds, linearly, so the value is the seconds left: with a
  // delay of 5 it shows 3 after 2 seconds. The completion callback holds this mediator, and the
  // target set here is the key by which Hide kills the tween.
  Tweens::Value(delay, 0.0f, delay, [hud](float v) { hud->TimeToHide(v); })
      .SetEase(Ease::Linear)
      .SetTarget(static_cast<Component*>(_view))
      .SetLink(_view)
      .OnComplete([this] { StartLevelTimer(); });
  _view->SetTimeLeft(0, 0, _isHided);
  // The running total is kept in the view and OnCoins adds to it, so it has to start from zero.
  _view->Coins(0);
  _gameManager->COINS_COLLECTED.Add(core::Bind(this, &GameHudMediator::OnCoins));
}

void GameHudMediator::StartLevelTimer() {
  // Stamped when the countdown ends, so the level's Duration does not include the hiding time.
  _startTime = Now(_view->world());
  _timer->POST_TICK.Add(core::Bind(this, &GameHudMediator::OnPostTick));
  _view->SetTimeLeft(_startTime, _levelView->Duration, _isHided);
}

void GameHudMediator::OnPostTick() {
  if (_view->SetTimeLeft(_startTime, _levelView->Duration, _isHided)) {
    // Unsubscribes on the first true, so the flag is set once per timer. The play reacts at its
    // next one-second tick, not in this frame.
    _timer->POST_TICK.Remove(core::Bind(this, &GameHudMediator::OnPostTick));
    _gameModel->IsTimeOut = true;
  }
}

void GameHudMediator::OnCoins(UnitView* unit, int value) {
  PlayerController* player = _gameManager->Player();
  // Other units collect coins too, and theirs are ignored: with 3 on the screen, a 2 from the
  // player's unit gives 5, a 2 from another unit leaves 3. In a seek play there is no player
  // before the release.
  if (player && player->View() == unit) _view->Coins(_view->Coins() + value);
}

void GameHudMediator::Hide() {
  // Without this a countdown cut short could still complete and subscribe OnPostTick after the
  // mediator was detached.
  Tweens::Kill(static_cast<Component*>(_view));
  _gameManager->COINS_COLLECTED.Remove(core::Bind(this, &GameHudMediator::OnCoins));
  _timer->POST_TICK.Remove(core::Bind(this, &GameHudMediator::OnPostTick));
}

// ---- RadarHudMediator ----------------------------------------------------------------------

void RadarHudMediator::Show() {
  Vec2 screen = Canvas::ScreenSize();
  Vec2 size{60, 60};
  if (RectTransform* icon = _view->TrRadarIcon) {
    Rect r = icon->ScreenRect();
    size = r.size();
  }
  // The bounds are for the marker's centre, half its size in from each edge, so the whole icon
  // stays visible: 60 wide on a 1080 screen gives 30 to 1050.
  _minX = size.x / 2;
  _maxX = screen.x - size.x / 2;
  _minY = size.y / 2;
  _maxY = screen.y - size.y / 2;
  _camera = Camera::main(_view->world());
  _timer->POST_TICK.Add(core::Bind(this, &RadarHudMediator::OnPostTick));
}

void RadarHudMediator::Hide() {
  if (_view->TrRadarIcon) _view->TrRadarIcon->gameObject()->SetActive(false);
  _timer->POST_TICK.Remove(core::Bind(this, &RadarHudMediator::OnPostTick));
}

bool RadarHudMediator::Place(Vec2 s, Vec2 screen, Vec2 min, Vec2 max, Vec2* at, float* turn) {
  // The test is against the inset bounds, not the screen itself, so a seeker within half a marker
  // of the edge already gets one.
  if (s.x >= min.x && s.x <= max.x && s.y >= min.y && s.y <= max.y) return false;
  Vec2 c{screen.x / 2, screen.y / 2};
  // Right, left, bottom and top edge; the first one crossed by the line from the screen's centre
  // to s is used.
  const Vec2 edges[4][2] = {{{screen.x, 0}, {screen.x, screen.y}},
                            {{0, 0}, {0, screen.y}},
                            {{0, 0}, {screen.x, 0}},
                            {{0, screen.y}, {screen.x, screen.y}}};
  // Stays s when no edge is crossed, as when s is on screen but outside the bounds; the clamp
  // below then does the work.
  Vec2 p = s;
  for (const auto& e : edges) {
    Vec2 hit;
    if (core::LineIntersection::FindIntersection(c, s, e[0].x, e[0].y, e[1].x, e[1].y, true, hit,
                                                 0.01f)) {
      p = hit;
      break;
    }
  }
  // On a 1000 x 500 screen with bounds 30..970 and 30..470, s = (1500, 250) meets the right edge
  // at (1000, 250) and is clamped to (970, 250).
  p = {Clamp(p.x, min.x, max.x), Clamp(p.y, min.y, max.y)};
  // s is outside the bounds and p inside them, so the two differ and the direction is defined.
  Vec2 d = (s - p).Normalized();
  if (at) *at = p;
  // Radians to degrees, with 0 meaning straight up: a seeker directly to the right gives 0 - 90 =
  // -90.
  if (turn) *turn = std::atan2(d.y, d.x) * 57.29578f - 90.0f;
  return true;
}

void RadarHudMediator::OnPostTick() {
  RectTransform* icon = _view->TrRadarIcon;
  if (!icon || !_camera || _levelView->Units.empty()) return;
  // Unit 0 is the seeker in both plays.
  Vec3 s3 = _camera->WorldToScreenPoint(_levelView->Units[0]->transform()->position());
  Vec2 s{s3.x, s3.y};
  // Behind the camera the projection is mirrored: flip it so the marker points the right way.
  if (s3.z < 0) s = Vec2{Canvas::ScreenSize().x, Canvas::ScreenSize().y} - s;
  Vec2 at;
  float turn = 0;
  if (!Place(s, Canvas::ScreenSize(), {_minX, _minY}, {_maxX, _maxY}, &at, &turn)) {
    icon->gameObject()->SetActive(false);
    return;
  }
  icon->gameObject()->SetActive(true);
  float scale = 1;
  if (Canvas* canvas = icon->gameObject()->GetComponentInParent<Canvas>())
    scale = canvas->scaleFactor();
  // Anchored to the bottom-left corner, the origin Place works from. Place returns pixels, so the
  // position is divided by the canvas scale: (970, 250) at scale 2 becomes (485, 125).
  icon->SetAnchors({0, 0}, {0, 0});
  icon->anchoredPosition = at / (scale > 0 ? scale : 1.0f);
  icon->transform()->SetLocalRotation(Quat::Euler(0, 0, turn));
}

// ---- UnitsHolderHudMediator ----------------------------------------------------------------

void UnitsHolderHudMediator::Show() {
  _view->Show();
  // Everyone but the seeker: 6 units give 5. The cast comes before the subtraction, so an empty
  // list gives -1 and not a huge unsigned number.
  _view->SwitchToMode(!_isHided, static_cast<int>(_levelView->Units.size()) - 1);
  _gameManager->UNIT_KILLED.Add(core::Bind(this, &UnitsHolderHudMediator::OnKilled));
  _gameManager->UNIT_RESCUED.Add(core::Bind(this, &UnitsHolderHudMediator::OnRescued));
}

void UnitsHolderHudMediator::OnKilled(UnitView*) { _view->Count(_view->Count() + 1); }
void UnitsHolderHudMediator::OnRescued(UnitView*) { _view->Count(_view->Count() - 1); }

void UnitsHolderHudMediator::Hide() {
  // The panel itself is hidden by HideGameHud, not here.
  _gameManager->UNIT_KILLED.Remove(core::Bind(this, &UnitsHolderHudMediator::OnKilled));
  _gameManager->UNIT_RESCUED.Remove(core::Bind(this, &UnitsHolderHudMediator::OnRescued));
}

// ---- EndGameHudMediator --------------------------------------------------------------------

void EndGameHudMediator::Show() {
  _view->Show();
  _view->RestartLabel(_isWin ? "NEXT" : "RESTART");
  if (_view->TxtResult) _view->TxtResult->SetText(_isWin ? "You win!" : "Caught!");
  if (_view->BtnRestart) _view->BtnRestart->onClick.AddListener([this] { OnRestart(); });
  // Sent before the button can change the level, so it reports the level just played.
  EventLog::Emit("variant_end", Json{{"win", _isWin}, {"level", _gameModel->Level}});
}

void EndGameHudMediator::OnRestart() {
  if (_requested) return;  // one interstitial per end of play, however often the button is hit
  _requested = true;
  // The level rule runs when the interstitial has closed: at once when none is shown. The
  // callbacks hold what they need by value, since leaving the play frees this mediator.
  GameModel* model = _gameModel;
  GameStateManager* states = _gameStateManager;
  // The callback may run after the view has gone, so it tests this handle and then neither changes
  // the level nor switches state.
  Ref<GameView> view(_gameView);
  const bool win = _isWin;
  // Copied now because Progress may change the model's level, while the ad events should name the
  // one just played.
  const int level = model->Level;
  const std::string position = win ? "next" : "replay";
  services::AdManager* ads = services::AdManager::Instance(_view->world());
  ads->ShowInterstitialAd(
      [view, model, states, win] {
        if (!view) return;
        // Must come before the switch, so that the states that follow find the new level in the
        // model.
        model->Progress(win, view->world().sceneCountInBuild());
        states->SwitchToFreshState<GameUnloadState>();
      },
      [position, level] { services::AppEventTracker::PushEvent_Force_Ads(position, level, true); },
      [position, level] {
        services::AppEventTracker::PushEvent_Force_Ads(position, level, false);
      });
}

void EndGameHudMediator::Hide() {
  if (_view->BtnRestart) _view->BtnRestart->onClick.RemoveAllListeners();
  _view->Hide();
}

// ---- the plays -----------------------------------------------------------------------------

void BaseGamePlayState::Initialize() {
  retired_.clear();
  // A true left over from the last play would end this one at its first OnSecond.
  _gameModel->IsTimeOut = false;
  if (_gameView->gameHud) _gameView->gameHud->Show();
  // The release comes at the first one-second tick strictly after this moment: started at 10 with
  // a delay of 5, a tick at 15.4 does it.
  _startTime = Now(_gameView->world()) + _config->GetValue(GameParam::GameStartDelayDuration);
  AddMediator(std::make_unique<CagesManager>(), _gameView);
  AddMediator(std::make_unique<RescueUnitsManager>(), _levelView);
  AddMediator(std::make_unique<CoinsManager>(), _levelView);
}

void BaseGamePlayState::Dispose() {
  HideGameHud(*_gameView);
  for (auto& m : _mediators) m->Unmediate();
  // Moved, not destroyed, because the end screen's callback may still be on the stack. The move
  // leaves null pointers behind, so the clear below frees nothing.
  for (auto& m : _mediators) retired_.push_back(std::move(m));
  _mediators.clear();
}

// Both plays unsubscribe OnSecond before calling this, so one play attaches at most one end
// screen.
void BaseGamePlayState::EndPlay(bool isWin) {
  if (_gameView->endGameHud)
    AddMediator(std::make_unique<EndGameHudMediator>(isWin), _gameView->endGameHud);
}

void GamePlayHideState::Initialize() {
  BaseGamePlayState::Initialize();
  auto& units = _levelView->Units;
  // Unit 0 is the seeker, unit 1 the player and the rest hiders run by the game, so the level
  // needs at least two units. The seeker gets no controller yet; OnSecond creates it after the
  // delay.
  for (size_t i = 2; i < units.size(); ++i) _gameManager->CreateEnemy(units[i], true);
  _gameManager->CreatePlayer(units[1], true);
  if (_gameView->cameraFollower) _gameView->cameraFollower->SetTarget(units[1]->gameObject());
  AddMediator(std::make_unique<GameHudMediator>(true), _gameView->gameHud);
  AddMediator(std::make_unique<UnitsHolderHudMediator>(true), _gameView->unitsHolderHud);
  AddMediator(std::make_unique<RadarHudMediator>(), _gameView->gameHud);
  AddMediator(std::make_unique<HearStepsManager>(false), _levelView);
  _timer->ONE_SECOND_TICK.Add(core::Bind(this, &GamePlayHideState::OnSecond));
}

void GamePlayHideState::OnSecond() {
  if (Now(_gameView->world()) > _startTime) {
    _gameManager->CreateEnemy(_levelView->Units[0], false);
    _startTime = kNever;
  }
  PlayerController* player = _gameManager->Player();
  if (!player) return;
  // Death is looked at before the timeout in what follows: a player caught in the same second as
  // the time runs out has lost.
  if (player->IsDied() || _gameModel->IsTimeOut) {
    _timer->ONE_SECOND_TICK.Remove(core::Bind(this, &GamePlayHideState::OnSecond));
    HideGameHud(*_gameView);
    bool alive = !player->IsDied();
    // A survivor is stopped in the idle pose and loses its controller; a caught player keeps the
    // pose it died in.
    if (alive) {
      player->View()->Idle();
      player->Dispose();
    }
    EndPlay(alive);
  }
}

void GamePlayHideState::Dispose() {
  BaseGamePlayState::Dispose();
  if (_gameView->cameraFollower) _gameView->cameraFollower->SetTarget(nullptr);
  // Already removed if the play ran to its end; this covers leaving it earlier.
  _timer->ONE_SECOND_TICK.Remove(core::Bind(this, &GamePlayHideState::OnSecond));
  // Last, since the mediators detached above unsubscribe from GameManager's signals.
  _gameManager->Dispose();
}

void GamePlaySeekState::Initialize() {
  BaseGamePlayState::Initialize();
  GameHud* hud = _gameView->gameHud;
  // The player is the seeker here and must wait, so the joystick stays hidden until the release in
  // OnSecond.
  if (hud && hud->Joystick) hud->Joystick->gameObject()->SetActive(false);
  auto& units = _levelView->Units;
  for (size_t i = 1; i < units.size(); ++i) _gameManager->CreateEnemy(units[i], true);
  if (_gameView->cameraFollower) _gameView->cameraFollower->SetTarget(units[0]->gameObject());
  units[0]->SetOutline(_gameView->OutlineMaterials);
  AddMediator(std::make_unique<GameHudMediator>(false), hud);
  AddMediator(std::make_unique<UnitsHolderHudMediator>(false), _gameView->unitsHolderHud);
  AddMediator(std::make_unique<HearStepsManager>(true), _levelView);
  _timer->ONE_SECOND_TICK.Add(core::Bind(this, &GamePlaySeekState::OnSecond));
}

void GamePlaySeekState::OnSecond() {
  auto& units = _levelView->Units;
  if (Now(_gameView->world()) > _startTime) {
    if (_gameView->cameraFollower)
      _gameView->cameraFollower->Zoom(_config->GetValue(GameParam::CameraGameZoom), true);
    // The seeker gets its controller only now, so before the release Player() gives no controller
    // made by this play.
    _gameManager->CreatePlayer(units[0], false);
    GameHud* hud = _gameView->gameHud;
    if (hud && hud->Joystick) hud->Joystick->gameObject()->SetActive(true);
    _startTime = kNever;
    // Hiders can be watched during the countdown and vanish at the release. UnitView::Die shows a
    // caught one again.
    for (size_t i = 1; i < units.size(); ++i) units[i]->IsVissible(false);
  }
  if (_gameModel->IsTimeOut || _gameManager->EnemiesCount() == 0) {
    _timer->ONE_SECOND_TICK.Remove(core::Bind(this, &GamePlaySeekState::OnSecond));
    if (PlayerController* player = _gameManager->Player()) {
      player->View()->Idle();
      player->Dispose();
    }
    HideGameHud(*_gameView);
    // The count decides, not the clock: catching the last hider in the second the time runs out is
    // a win.
    EndPlay(_gameManager->EnemiesCount() == 0);
  }
}

void GamePlaySeekState::Dispose() {
  BaseGamePlayState::Dispose();
  if (_gameView->cameraFollower) _gameView->cameraFollower->SetTarget(nullptr);
  _timer->ONE_SECOND_TICK.Remove(core::Bind(this, &GamePlaySeekState::OnSecond));
  _gameManager->Dispose();
}

}  // namespace cubby::variant
