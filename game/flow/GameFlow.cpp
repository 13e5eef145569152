// The game's level flow: loading, starting, timing, deciding and leaving a level.
#include "game/flow/GameFlow.h"

#include <algorithm>

#include "data/UserData.h"
#include "effects/cone/RadarVisualizer.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/InputSystem.h"
#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Joystick.h"
#include "game/boosters/IgnoreWall.h"
#include "game/boosters/Invisibility.h"
#include "game/boosters/SpeedBooster.h"
#include "game/characters/CameraFollowPlayer.h"
#include "game/characters/CharacterManager.h"
#include "game/characters/Hider.h"
#include "game/characters/HiderAIController.h"
#include "game/characters/HiderPlayerController.h"
#include "game/characters/Seeker.h"
#include "game/characters/SeekerAIController.h"
#include "game/characters/SeekerPlayerControler.h"
#include "game/level/CharacterPoints.h"
#include "game/level/CoinController.h"
#include "game/level/LevelController.h"
#include "services/ads/AdManager.h"
#include "services/analytics/AppEventTracker.h"
#include "services/analytics/Tracker.h"
#include "services/remoteconfig/RemoteConfigControl.h"
#include "ui/screens/LoseView.h"
#include "ui/screens/PlayView.h"
#include "ui/screens/RateView.h"
#include "ui/screens/StartView.h"
#include "ui/screens/WinView.h"

namespace cubby::game {

using core::GameMode;
using data::UserData;

namespace {

// Where the hiders stand on the start circle, hider 0 first; the seeker takes the centre (-1).
constexpr int kHiderPoints[CharacterManager::kHiderCount] = {3, 5, 1, 2, 4, 0};
// The level timer starts this much above the level's duration.
constexpr float kTimeMargin = 0.25f;
// Counted from the choice of mode. It has to stay shorter than the countdown (5.4 s in all),
// because the seeker's controllers subscribe to OnStartGame when they are added and would miss a
// signal raised earlier.
constexpr float kCharacterDelay = 0.5f;
constexpr float kWinViewDelay = 3.0f;
constexpr float kHideCameraMove = 0.75f;
// Shorter than the 5.4 s countdown, so the close-up has ended before OnCountdownCompleteSeek
// starts the next camera move.
constexpr float kSeekCloseUpMove = 2.0f;
constexpr float kSeekFollowMove = 0.75f;

const char* ModeName(GameMode mode) { return mode == GameMode::Seek ? "seek" : "hide"; }

UserData& Record() {
  // Start-up loads the record before anything here reads it; a world without a preference store
  // is a wiring mistake that UserData reports itself.
  if (!UserData::current) UserData::Load(false);
  return *UserData::current;
}

}  // namespace

// The switch has no default; a value outside the enumeration falls through to "unknown".
const char* OutcomeReasonName(OutcomeReason reason) {
  switch (reason) {
    case OutcomeReason::PlayerCaught:
      return "player_caught";
    case OutcomeReason::AllCaught:
      return "all_caught";
    case OutcomeReason::TimeOut:
      return "time_out";
    case OutcomeReason::Shortcut:
      return "shortcut";
  }
  return "unknown";
}

int GameFlow::TemplateIndex(int level, int count) {
  if (count <= 0) return 0;
  // The record keeps level >= 1; anything lower still picks a template in range.
  int index = (level - 1) % count;
  // The remainder takes the sign of the dividend. With 5 templates, level 6 gives 5 % 5 = 0, the
  // first template again, while level 0 gives -1, which becomes 4.
  return index < 0 ? index + count : index;
}

// The signals are forwarded to the log here because Start already loads a level, and its
// OnLevelLoaded should find the forwarding in place.
void GameFlow::Awake() {
  log_.Forward(OnLevelLoaded, "level_loaded", {"level", "template"});
  log_.Forward(OnModeChosen, "mode", [](GameMode m) { return Json{{"mode", ModeName(m)}}; });
  log_.Forward(OnCountdownSecond, "countdown", {"second"});
  log_.Forward(OnLevelStarted, "level_started", std::array<const char*, 0>{});
  log_.Forward(OnHiderCaught, "caught", {"hider"});
  log_.Forward(OnHiderReleased, "released", {"hider", "rescuer", "by_player"});
  log_.Forward(OnCoinPicked, "coin", {"value", "by_player"});
  log_.Forward(OnOutcome, "outcome", [](bool win, GameMode m, OutcomeReason r) {
    return Json{
        {"result", win ? "win" : "lose"}, {"mode", ModeName(m)}, {"reason", OutcomeReasonName(r)}};
  });
  log_.Forward(OnScreen, "screen", {"name", "open"});
}

void GameFlow::Start() {
  UserData::Load(false);
  // Must come before LoadLevel, which uses the manager without a null check.
  characterManager = CharacterManager::Instance(world());
  // Coins are class-wide; only the coins of this flow's world pay here.
  coinSubscription_ = CoinController::CoinCollectedEvent.Subscribe(
      [this](Character& character, CoinController& coin) {
        if (&coin.world() == &world()) OnCoinCollected(character, coin);
      });
  // The screens report the player's choices here.
  if (ui::LoseView* lose = loseView.Get()) {
    // The callbacks capture this directly, so the screens must not call them once the flow is
    // gone.
    lose->OnReplay = [this] { OnReplay(); };
    lose->OnSkip = [this] { OnSkip(); };
    // The flag outlives ClearLevel and LoadLevel. It is taken up when the restarted level hands
    // out boosters: in StartCharacterDelay for a Hide level, in OnCountdownCompleteSeek for a Seek
    // level.
    lose->OnSpeedUp = [this] {
      useSpeedBoost = true;
      OnReplayLevelWithBooster();
    };
    lose->OnInvisible = [this] {
      useInvisibility = true;
      OnReplayLevelWithBooster();
    };
    lose->OnIgnoreWall = [this] {
      useIgnoreWall = true;
      OnReplayLevelWithBooster();
    };
  }
  if (ui::WinView* win = winView.Get()) {
    win->OnReplay = [this] { OnReplay(); };
    win->OnNext = [this] { OnNext(); };
  }
  // Nothing waits for the services: the level loads now, remote configuration once analytics is
  // ready.
  if (services::Tracker::IsReady())
    OnBackendReady();
  else
    backendReadyId_ = services::Tracker::AddBackendReady([this] { OnBackendReady(); });
  LoadLevel();
}

void GameFlow::OnBackendReady() {
  // The callback has run, so OnDestroy has nothing left to remove.
  backendReadyId_ = 0;
  if (services::RemoteConfigControl* config = services::RemoteConfigControl::Instance(world()))
    config->InitializeBackend();
  services::AppEventTracker::SetUserPropertyLevel(Record().level);
}

// Needs a loaded record. OnNext calls it after raising the level, so the list is matched against
// the level about to be played, not the one just finished.
bool GameFlow::IsLevelRate() const {
  const UserData& record = *UserData::current;
  if (record.rated) return false;
  const auto& levels = services::RemoteConfigControl::rateLevels;
  return std::find(levels.begin(), levels.end(), record.level) != levels.end();
}

void GameFlow::OnDestroy() {
  // The level instance takes its navigation data out of the world when it goes.
  coinSubscription_.Reset();
  // The handlers capture this, so the subscriptions end with the flow.
  hiderSubscriptions_.clear();
  if (backendReadyId_) services::Tracker::RemoveBackendReady(backendReadyId_);
  backendReadyId_ = 0;
}

Seeker* GameFlow::seeker() const {
  return characterManager ? characterManager->seeker.Get() : nullptr;
}

// Returns null for an index past the list as well as for a hider that has been destroyed, so
// callers check the result even inside a loop over the list.
Hider* GameFlow::hider(size_t i) const {
  if (!characterManager || i >= characterManager->hiders.size()) return nullptr;
  return characterManager->hiders[i].Get();
}

// Compares addresses, and returns -1 for a hider that is not in the manager's list; the events
// pass that value on as it is.
int GameFlow::HiderIndex(const Hider& h) const {
  if (!characterManager) return -1;
  for (size_t i = 0; i < characterManager->hiders.size(); ++i)
    if (characterManager->hiders[i].Get() == &h) return static_cast<int>(i);
  return -1;
}

// --- loading and clearing ---

void GameFlow::LoadLevel() {
  if (levelTemplates.empty()) {
    Log::Error("GameFlow: no level templates; there is nothing to load");
    return;
  }
  UserData& record = Record();
  templateIndex_ = TemplateIndex(record.level, static_cast<int>(levelTemplates.size()));
  GameObject* instance = world().Instantiate(levelTemplates[static_cast<size_t>(templateIndex_)]);
  LevelController* level = instance ? instance->GetComponent<LevelController>() : nullptr;
  if (!level) {
    Log::Error("GameFlow: level template " + std::to_string(templateIndex_) +
               " has no LevelController at its root");
    // An instance without a controller is removed at once, since levelInstance never points to it
    // and ClearLevel could not find it later.
    if (instance) world().Destroy(instance);
    return;
  }
  levelInstance = level;
  levelExist = true;
  // The level adds its navigation data as it wakes (and removes it when destroyed).
  currentNavigationData = level->navigationHandle();

  // The timer in Update stays still until a mode is chosen (isPlaying) and the countdown has ended
  // (isCountdownPlayingTime).
  isPlaying = false;
  minCaughtHiderCount = static_cast<int>(level->minHiderSeekCount);
  caughtHiderCount = 0;
  rescuedHiderCount = 0;
  isCountdownPlayingTime = false;
  collectedCoin = 0;
  gameEnd = false;
  // A level of 60 s starts at 60.25, while the play view is given the plain 60 as its duration.
  time = level->duration + kTimeMargin;
  duration = level->duration;

  if (playView) playView->SetCount(0, true);

  // The background takes the wall colour and the fog the floor colour.
  RenderSettings& look = RenderSystem::Of(world()).settings;
  if (level->materialFloor) look.fogColor = level->materialFloor->GetColor("_Color");
  if (gameCamera && level->materialWall)
    gameCamera->backgroundColor = level->materialWall->GetColor("_Color");

  if (startView) {
    startView->Open();
    startView->SetLevel(record.level);
    startView->SetCoin(record.coin);
    OnScreen.Emit("StartView", true);
  }

  // The characters must exist before the subscriptions and the placing below, which both walk the
  // manager's list.
  characterManager->Spawn();
  // The list holds two subscriptions for each living hider, caught and released; those of the
  // previous level's hiders are dropped first.
  hiderSubscriptions_.clear();
  for (Ref<Hider>& ref : characterManager->hiders) {
    Hider* h = ref.Get();
    if (!h) continue;
    hiderSubscriptions_.push_back(
        h->OnGetCaught.Subscribe([this](Hider& caught) { OnHiderGetCaught(caught); }));
    hiderSubscriptions_.push_back(h->OnGetReleased.Subscribe(
        [this](Hider& subject, Hider& freed) { OnHiderGetReleased(subject, freed); }));
  }

  CharacterPoints* points = level->characterPoints.Get();
  // Without character points everyone is placed at the level's own origin.
  Vec3 centre = points ? points->GetPosition(-1) : instance->transform()->position();
  if (Seeker* s = seeker()) SetTransform(*s, centre);
  // Bounded by both the list and the table, so a longer list leaves the extra hiders where they
  // were spawned. Hider 0, the player in Hide mode, gets point 3.
  for (size_t i = 0; i < characterManager->hiders.size() && i < std::size(kHiderPoints); ++i)
    if (Hider* h = hider(i))
      SetTransform(*h, points ? points->GetPosition(kHiderPoints[i]) : centre);

  if (gameCamera) {
    Transform* cam = gameCamera->transform();
    // A tween left from the previous level would go on moving the camera and override the
    // placement below.
    Tweens::Kill(cam);
    Quat pitch = Quat::Euler(cameraStartAngle, 0, 0);
    cam->SetLocalRotation(pitch);
    // Stepping back along the view direction keeps the centre of the circle exactly in the middle
    // of the picture, at cameraStartDistance.
    cam->SetLocalPosition(centre - pitch * Vec3::Forward() * cameraStartDistance);
  }
  // The start report; Decide sends the matching finish with the same level and isReplay, so
  // neither may change while a level is being played.
  services::AppEventTracker::PushEvent_Level(record.level, true, isReplay);
  OnLevelLoaded.Emit(record.level, templateIndex_);
}

// The heading is random about the vertical axis, so each load turns the characters differently.
void GameFlow::SetTransform(Character& character, Vec3 position) {
  character.transform()->SetPositionAndRotation(
      position, Quat::Euler(0, Random::Global().Range(0.0f, 360.0f), 0));
}

void GameFlow::ClearLevel() {
  ShowRadar(false);
  // Dropped before the characters go, so nothing that happens while they are removed can reach the
  // counters or pay coins.
  hiderSubscriptions_.clear();
  if (characterManager) characterManager->Clear();
  // Destroying the instance takes its navigation data out of the world.
  if (LevelController* level = levelInstance.Get()) world().Destroy(level->gameObject());
  currentNavigationData = {};
  levelExist = false;
  levelInstance = nullptr;
  // Stopping the boosters' routines also puts back the layer switches of a walk through walls.
  if (SpeedBooster* b = speedBooster.Get()) b->Stop();
  if (Invisibility* b = invisibility.Get()) b->StopAllRoutines();
  if (IgnoreWall* b = ignoreWall.Get()) b->StopAllRoutines();
}

void GameFlow::ShowRadar(bool show) {
  if (effects::RadarVisualizer* radar = radarForward.Get()) radar->gameObject()->SetActive(show);
}

// --- the choice of mode and the level start ---

void GameFlow::OnPlayModeHide() {
  mode = GameMode::Hide;
  OnModeChosen.Emit(mode);
  OnGameStart();
}

void GameFlow::OnPlayModeSeek() {
  mode = GameMode::Seek;
  OnModeChosen.Emit(mode);
  OnGameStart();
}

// Starts two routines side by side: one adds the controllers after 0.5 s, the other counts down
// and then starts the seeker. A level must be loaded, as both work on its characters.
void GameFlow::OnGameStart() {
  gameEnd = false;
  isPlaying = true;
  StartRoutine(StartCharacterDelay(kCharacterDelay));
  if (startView) {
    startView->Close();
    OnScreen.Emit("StartView", false);
  }
  Seeker* s = seeker();
  if (playView && s) {
    // The view keeps this function, perhaps beyond the seeker's life, so it holds a Ref and
    // answers false once the seeker is destroyed.
    Ref<Seeker> ref(s);
    playView->SetSeeker(s->transform(), [ref] {
      Seeker* live = ref.Get();
      return live && live->state == Seeker::State::Hear;
    });
  }
  if (LevelController* level = levelInstance.Get()) {
    time = level->duration + kTimeMargin;
    duration = level->duration;
  }
  if (playView) playView->OnGameStart(mode, duration);

  const Quat rotation = Quat::Euler(cameraPlayAngle, 0, 0);
  // Points from the target back to the camera, so that target position plus offset puts the target
  // at the centre of the view.
  const Vec3 offset = -(rotation * Vec3::Forward()) * cameraPlayDistance;
  Transform* cam = gameCamera ? gameCamera->transform() : nullptr;
  CameraFollowPlayer* follow =
      gameCamera ? gameCamera->gameObject()->GetComponent<CameraFollowPlayer>() : nullptr;

  if (mode == GameMode::Seek) {
    if (playView) playView->SetMinCaught(minCaughtHiderCount);
    if (s && follow) follow->SetTarget(s->transform(), offset);
    if (s && cam) {
      // Uses its own distance for the countdown; OnCountdownCompleteSeek later moves the camera to
      // the follow offset.
      Vec3 closeUp =
          s->transform()->position() - (rotation * Vec3::Forward()) * cameraStartDistancceSeek;
      Tweens::Move(cam, closeUp, kSeekCloseUpMove).SetEase(Ease::OutQuad);
      Tweens::Rotate(cam, rotation, kSeekCloseUpMove);
    }
    StartRoutine(Countdown(true));
  } else {
    // In Hide mode the count shown is out of all six hiders, not the level's minimum.
    if (playView) playView->SetMinCaught(CharacterManager::kHiderCount);
    Hider* player = hider(0);
    if (player && follow) follow->SetTarget(player->transform(), offset);
    if (player && cam) {
      Tweens::Move(cam, player->transform()->position() + offset, kHideCameraMove)
          .SetEase(Ease::OutQuad);
      Ref<CameraFollowPlayer> followRef(follow);
      // Move and turn last equally long, so when the turn completes the camera is also in place
      // and the follow component can take over from the tweens. The Ref covers a camera destroyed
      // in the meantime.
      Tweens::Rotate(cam, rotation, kHideCameraMove).OnComplete([followRef] {
        if (CameraFollowPlayer* f = followRef.Get()) f->SetEnabled(true);
      });
    }
    StartRoutine(Countdown(false));
  }
}

// Chooses who is played by hand and who by the computer. Everything is looked up after the wait,
// so the routine works with the characters and the view as they are then.
Routine GameFlow::StartCharacterDelay(float delay) {
  co_await WaitSeconds{delay};
  ui::PlayView* view = playView.Get();
  Joystick* joystick = view ? view->joystick.Get() : nullptr;
  Seeker* s = seeker();
  if (mode == GameMode::Seek) {
    for (size_t i = 0; i < characterManager->hiders.size(); ++i) {
      Hider* h = hider(i);
      if (!h) continue;
      HiderAIController::AddTo(*h);
      h->canRescueOthers = false;
      // The hiders start here, 0.5 s after the choice, and the seeker only when the countdown ends
      // at 5.4 s, which gives them a lead of 4.9 s.
      h->StartGame();
    }
    if (s) {
      auto* cc = s->gameObject()->AddComponent<CharacterController>();
      auto* control = s->gameObject()->AddComponent<SeekerPlayerControler>();
      // The joystick is handed over separately, as Setup does not take it; without a play view it
      // is null.
      control->joystick = joystick;
      control->Setup(*s, *cc);
      s->isPlayer = true;
      s->SetLayerAsPlayer();
    }
    co_return;
  }
  // Only adds and subscribes the controller. It stays idle until the seeker's own StartGame raises
  // OnStartGame at the end of the countdown.
  if (s) SeekerAIController::AddTo(*s);
  for (size_t i = 0; i < characterManager->hiders.size(); ++i) {
    Hider* h = hider(i);
    if (!h) continue;
    if (i == 0) {
      auto* cc = h->gameObject()->AddComponent<CharacterController>();
      auto* control = h->gameObject()->AddComponent<HiderPlayerController>();
      control->joystick = joystick;
      control->SetUp(*h, *cc);
      // Decides how events are judged later: a caught hider with this flag loses the level, and
      // only a rescuer or collector with it earns coins.
      h->isPlayer = true;
      h->SetLayerAsPlayer();
      // The see-through and outline passes first, so a booster's look takes the body's place
      // in front of them and gives the body back to them when it ends.
      AttachPlayerMaterials(*h);
      // The boosters bought on the lose screen, each request used once.
      if (useSpeedBoost && speedBooster) {
        // Cleared only inside this branch, so a request stays pending if the booster is missing.
        useSpeedBoost = false;
        speedBooster->SetTarget(*control);
      }
      if (useIgnoreWall && ignoreWall) {
        useIgnoreWall = false;
        // Started on the booster rather than on the flow, because ClearLevel ends it with the
        // booster's StopAllRoutines.
        ignoreWall->StartRoutine(
            ignoreWall->MakeHiderInvisibleForSeconds(*h, ignoreWall->duration));
      }
      if (useInvisibility && invisibility) {
        useInvisibility = false;
        invisibility->StartRoutine(
            invisibility->MakeHiderInvisibleForSeconds(*h, invisibility->duration));
      }
    } else {
      HiderAIController::AddTo(*h);
    }
    // In Hide mode every hider may free others, the computer's as well as the player's.
    h->canRescueOthers = true;
    h->StartGame();
  }
}

void GameFlow::AttachPlayerMaterials(Hider& h) {
  // The first entry is taken as the body; a hider without entries, or whose first object has no
  // renderer, keeps its look.
  if (h.seekerInvisibleObjects.empty()) return;
  GameObject* body = h.seekerInvisibleObjects.front().Get();
  Renderer* renderer = body ? body->GetComponent<Renderer>() : nullptr;
  if (!renderer) return;
  // The body draws once more with each: where a wall hides it, and as its outline. Its own
  // material draws after the see-through pass (a copy in the later queue), so the body's own
  // parts never count as what hides it.
  std::shared_ptr<Material> own = renderer->sharedMaterial();
  if (own && materialHiddenWall && own->renderQueue <= materialHiddenWall->renderQueue) {
    // The queue is changed on a copy because the shared material may be in use by other renderers,
    // which would change their drawing order too.
    own = own->Clone();
    own->renderQueue = Material::kAfterSilhouetteQueue;
  }
  // The body's own material stays in the first slot, which is the one a booster swaps.
  std::vector<std::shared_ptr<Material>> materials{own};
  if (materialHiddenWall) materials.push_back(materialHiddenWall);
  if (materialOutline) materials.push_back(materialOutline);
  renderer->SetSharedMaterials(std::move(materials));
}

void GameFlow::SetCountdown(int second, bool anim) {
  if (playView) playView->SetCoutdownTime(second, anim);
  OnCountdownSecond.Emit(second);
}

// The steps are not seconds: 3 shows for 1 s, 2 and 1 for 2 s each and 0 for 0.4 s, 5.4 s
// together. Changing them also moves the seeker's start and must leave room for kCharacterDelay.
Routine GameFlow::Countdown(bool seekStep) {
  if (playView) playView->OnStartCountdown();
  SetCountdown(3, false);
  co_await WaitSeconds{1.0f};
  SetCountdown(2, true);
  co_await WaitSeconds{2.0f};
  SetCountdown(1, true);
  co_await WaitSeconds{2.0f};
  SetCountdown(0, true);
  co_await WaitSeconds{0.4f};
  if (playView) playView->OnFinishCountdown();
  if (seekStep)
    OnCountdownCompleteSeek();
  else
    OnCountdownCompleteHide();
}

void GameFlow::OnCountdownCompleteHide() {
  // Lets Update begin to count the level time down; until now only isPlaying was set.
  isCountdownPlayingTime = true;
  Seeker* s = seeker();
  if (s) {
    // Raises OnStartGame, on which the computer's controller takes the hider list and sets out on
    // its first patrol.
    s->StartGame();
    // The target is set before the radar is shown, so it does not appear at an old place.
    if (effects::RadarVisualizer* radar = radarForward.Get()) radar->SetTarget(s->transform());
  }
  ShowRadar(true);
  OnLevelStarted.Emit();
}

void GameFlow::OnCountdownCompleteSeek() {
  isCountdownPlayingTime = true;
  Seeker* s = seeker();
  // From here on the player's controller steers and catches; it was added during the countdown and
  // has waited for this signal.
  if (s) s->StartGame();
  // The hiders vanish from the seeker's view only now. OnHiderGetCaught shows each one again when
  // it is caught, and a release hides it once more.
  for (size_t i = 0; characterManager && i < characterManager->hiders.size(); ++i)
    if (Hider* h = hider(i)) h->SetVisibleToSeeker(false);
  CameraFollowPlayer* follow =
      gameCamera ? gameCamera->gameObject()->GetComponent<CameraFollowPlayer>() : nullptr;
  if (s && gameCamera && follow) {
    Ref<CameraFollowPlayer> followRef(follow);
    // The goal is fixed when the move starts, though the seeker can already walk; the follow
    // component takes over after 0.75 s.
    Tweens::Move(gameCamera->transform(), s->transform()->position() + follow->offset,
                 kSeekFollowMove)
        .OnComplete([followRef] {
          if (CameraFollowPlayer* f = followRef.Get()) f->SetEnabled(true);
        });
  }
  if (s)
    if (effects::RadarVisualizer* radar = radarForward.Get()) radar->SetTarget(s->transform());
  ShowRadar(true);
  // The boosters bought on the lose screen go to the seeker now (invisibility waits for a Hide
  // level).
  if (useIgnoreWall && ignoreWall && s) {
    // Taken back only when both the booster and the seeker exist; otherwise the request waits for
    // a later level.
    useIgnoreWall = false;
    ignoreWall->StartRoutine(ignoreWall->MakeHiderInvisibleForSeconds(*s, ignoreWall->duration));
  }
  // The speed booster works on the player's controller, so the request is used up only if that
  // component is found on the seeker.
  if (useSpeedBoost && speedBooster && s)
    if (auto* control = s->gameObject()->GetComponent<SeekerPlayerControler>()) {
      useSpeedBoost = false;
      speedBooster->SetTarget(*control);
    }
  OnLevelStarted.Emit();
}

// --- the frame ---

void GameFlow::Update() {
  if (isPlaying && !gameEnd && isCountdownPlayingTime) {
    // The qualified name is needed because the member time, the seconds left, hides the inherited
    // function of that name.
    time -= Component::time().deltaTime;
    if (time < 0) {
      // Cleared before OnTimeOut, so the timer cannot run out a second time in this level.
      isPlaying = false;
      if (playView) playView->SetTime(0);
      OnTimeOut();
    } else if (playView) {
      playView->SetTime(time);
    }
  }
  // A development shortcut kept in the game: space ends the level as if every hider was caught.
  if (InputSystem::Of(world()).GetKeyDown("space")) AllHidersCaught(OutcomeReason::Shortcut);
}

// --- what happens during a level ---

void GameFlow::SetCoinOnStartView() {
  if (startView) startView->SetCoin(Record().coin);
}

// Handles a catch in either mode. The count goes up before the outcome is judged, so the sixth
// catch is seen as the last one in the same call.
void GameFlow::OnHiderGetCaught(Hider& h) {
  if (mode == GameMode::Seek) {
    h.SetVisibleToSeeker(true);
    // Paid into the record at once; the win view later only shows the sum.
    Record().coin += rewardPerCatch;
    SetCoinOnStartView();
  }
  ++caughtHiderCount;
  if (playView) playView->SetCount(caughtHiderCount, true);
  OnHiderCaught.Emit(HiderIndex(h));
  // Tested first, because the player's own capture ends a Hide level whatever the count. If the
  // seeker catches the other five afterwards, the count still reaches six and the other branch
  // runs.
  if (h.isPlayer) {
    OnHiderPlayerCaught();
  } else if (caughtHiderCount == CharacterManager::kHiderCount) {
    OnAllHidersCaught();
  }
}

// subject is the rescuer and h the hider set free. The coins go by the rescuer, so a rescue
// between computer hiders pays nothing and leaves rescuedHiderCount alone.
void GameFlow::OnHiderGetReleased(Hider& subject, Hider& h) {
  if (mode == GameMode::Seek) h.SetVisibleToSeeker(false);
  if (playView) playView->SetCount(caughtHiderCount, false);
  --caughtHiderCount;
  if (subject.isPlayer) {
    ++rescuedHiderCount;
    Record().coin += rewardPerRescue;
    SetCoinOnStartView();
  }
  OnHiderReleased.Emit(HiderIndex(h), HiderIndex(subject), subject.isPlayer);
}

void GameFlow::OnCoinCollected(Character& character, CoinController& coin) {
  if (character.isPlayer) {
    // Kept next to the record's balance because the win view shows this level's coins separately.
    collectedCoin += coin.value;
    Record().coin += coin.value;
    SetCoinOnStartView();
  }
  OnCoinPicked.Emit(coin.value, character.isPlayer);
}

// --- the outcomes ---

// Called once per level (gameEnd guards every outcome), so "level_status" _finish goes once.
void GameFlow::Decide(bool win, OutcomeReason reason) {
  // Sent before any way out changes the record, so it still names the level that was played.
  services::AppEventTracker::PushEvent_Level(Record().level, false, isReplay);
  OnOutcome.Emit(win, mode, reason);
}

void GameFlow::OnHiderPlayerCaught() {
  if (gameEnd) return;
  // Set before anything else, so a timeout or a further catch cannot decide the level again.
  gameEnd = true;
  // The player's hider can no longer be freed, as the loss is final.
  for (size_t i = 0; characterManager && i < characterManager->hiders.size(); ++i)
    if (Hider* h = hider(i); h && h->isPlayer) h->canBeRescued = false;
  if (playView) playView->OnGameEnd();
  if (audioSourceLose) audioSourceLose->Play();
  if (ui::LoseView* lose = loseView.Get()) {
    lose->SetMode(GameMode::Hide);
    lose->Open();
  }
  Decide(false, OutcomeReason::PlayerCaught);
}

void GameFlow::OnAllHidersCaught() { AllHidersCaught(OutcomeReason::AllCaught); }

void GameFlow::AllHidersCaught(OutcomeReason reason) {
  // Done before the gameEnd check on purpose: in a Hide level already lost, the seeker goes on
  // hunting, and once it has the last hider it stops and takes its win pose without a second
  // outcome.
  if (Seeker* s = seeker()) {
    s->StopGame();
    s->ToWinState();
  }
  if (gameEnd) return;
  gameEnd = true;
  for (size_t i = 0; characterManager && i < characterManager->hiders.size(); ++i)
    if (Hider* h = hider(i)) h->StopGame();
  if (playView) playView->OnGameEnd();
  if (audioSourceWin) audioSourceWin->Play();
  StartRoutine(OpenWinViewDelay(kWinViewDelay));
  Decide(true, reason);
}

// Running out of time has three results: a Seek level with enough catches is won, a Seek level
// with too few is lost, and a Hide level is won because the player was not caught.
void GameFlow::OnTimeOut() {
  if (gameEnd) return;
  gameEnd = true;
  Seeker* s = seeker();
  const size_t count = characterManager ? characterManager->hiders.size() : 0;
  // Reaching the minimum is enough: with a minimum of 3, three catches win and two lose.
  if (mode == GameMode::Seek && caughtHiderCount >= minCaughtHiderCount) {
    if (s) {
      s->StopGame();
      s->ToLoseState();
    }
    for (size_t i = 0; i < count; ++i) {
      Hider* h = hider(i);
      if (!h) continue;
      // Caught hiders keep their state and so their look; the others come to rest.
      if (h->state != Hider::State::Caught) h->ToIdleState();
      h->StopGame();
    }
    if (playView) playView->OnGameEnd();
    if (audioSourceWin) audioSourceWin->Play();
    StartRoutine(OpenWinViewDelay(kWinViewDelay));
    Decide(true, OutcomeReason::TimeOut);
    return;
  }
  // A Seek level that gets here has missed its minimum, so the mode alone decides.
  const bool win = mode == GameMode::Hide;
  if (win) {
    if (audioSourceWin) audioSourceWin->Play();
    StartRoutine(OpenWinViewDelay(kWinViewDelay));
  } else {
    if (audioSourceLose) audioSourceLose->Play();
    if (ui::LoseView* lose = loseView.Get()) {
      lose->SetMode(GameMode::Seek);
      lose->Open();
    }
  }
  for (size_t i = 0; i < count; ++i) {
    Hider* h = hider(i);
    if (!h) continue;
    h->StopGame();
    // Free hiders celebrate in both cases, whether the player was one of them or the seeker who
    // missed the minimum.
    if (h->state != Hider::State::Caught) h->ToWinState();
  }
  if (playView) playView->OnGameEnd();
  if (s) {
    s->StopGame();
    s->ToLoseState();
  }
  Decide(win, OutcomeReason::TimeOut);
}

// The blocker is active for exactly the length of the wait, from the outcome until the win view
// opens.
Routine GameFlow::OpenWinViewDelay(float delay) {
  if (GameObject* b = blocker.Get()) b->SetActive(true);
  co_await WaitSeconds{delay};
  if (GameObject* b = blocker.Get()) b->SetActive(false);
  // The counts as they are now, 3 s after the outcome.
  if (ui::WinView* win = winView.Get()) {
    // For display only, since the record was paid during play. With 4 coins picked up and 3
    // catches at 10 each, the view gets a total of 4 + 3 * 10 = 34.
    if (mode == GameMode::Seek)
      win->SetRewardSeekMode(caughtHiderCount, rewardPerCatch, collectedCoin,
                             collectedCoin + caughtHiderCount * rewardPerCatch);
    else
      win->SetRewardHideMode(rescuedHiderCount, rewardPerRescue, collectedCoin,
                             collectedCoin + rescuedHiderCount * rewardPerRescue);
    win->Open();
  }
}

// --- the ways out ---

void GameFlow::OnGameEnd() {
  // Stops the level timer. The camera must also stop following before ClearLevel removes its
  // target and LoadLevel places it for the start view.
  isPlaying = false;
  if (gameCamera)
    if (auto* follow = gameCamera->gameObject()->GetComponent<CameraFollowPlayer>())
      follow->SetEnabled(false);
}

void GameFlow::OnReplay() {
  OnGameEnd();
  // Shared by both paths below. ClearLevel has to come first, because LoadLevel overwrites
  // levelInstance and the old level could then no longer be destroyed.
  auto reload = [this] {
    isReplay = true;
    ClearLevel();
    LoadLevel();
  };
  // Below the configured level the reload happens at once and no ad is requested.
  if (Record().level < services::RemoteConfigControl::interstitialAds_MinLevel) {
    reload();
    return;
  }
  // The ad manager calls the closed callback exactly once, at once when no ad is shown.
  Ref<GameFlow> self(this);
  services::AdManager::Instance(world())->ShowInterstitialAd(
      [self, reload] {
        if (self) reload();
      },
      [self] {
        if (self) services::AppEventTracker::PushEvent_Force_Ads("replay", Record().level, true);
      },
      [self] {
        if (self) services::AppEventTracker::PushEvent_Force_Ads("replay", Record().level, false);
      });
}

void GameFlow::OnNext() {
  OnGameEnd();
  UserData& record = Record();
  // Raised before the next level is loaded, because LoadLevel reads the record to choose the
  // template; the finished level is level - 1 from here on.
  record.level += 1;
  auto load = [this] {
    isReplay = false;
    ClearLevel();
    LoadLevel();
  };
  if (IsLevelRate() && rateView) {
    // No interstitial here: the next level loads as the prompt closes (while it fades out).
    rateView->CloseAction = load;
    // While the prompt is open the finished level stays in place, and loading waits for
    // CloseAction.
    rateView->Open();
  } else if (record.level - 1 < services::RemoteConfigControl::interstitialAds_MinLevel) {
    // With a minimum of 3, finishing level 2 loads directly (2 < 3), and finishing level 3 is the
    // first to ask for an ad.
    load();
  } else {
    Ref<GameFlow> self(this);
    // The level is read when the callback runs: the new number, so level - 1 is the one finished.
    services::AdManager::Instance(world())->ShowInterstitialAd(
        [self, load] {
          if (self) load();
        },
        [self] {
          if (self)
            services::AppEventTracker::PushEvent_Force_Ads("next", Record().level - 1, true);
        },
        [self] {
          if (self)
            services::AppEventTracker::PushEvent_Force_Ads("next", Record().level - 1, false);
        });
  }
  services::AppEventTracker::SetUserPropertyLevel(record.level);
}

// Moves on without a win, and goes past both the rating prompt and the interstitial that OnNext
// may show.
void GameFlow::OnSkip() {
  OnGameEnd();
  Record().level += 1;
  isReplay = false;
  ClearLevel();
  LoadLevel();
}

// Plays the lost level again in the same mode, as mode is left unchanged. LoadLevel opens the
// start view and OnGameStart closes it in the same call, so the player is not asked to choose
// again.
void GameFlow::OnReplayLevelWithBooster() {
  OnGameEnd();
  ClearLevel();
  LoadLevel();
  OnGameStart();
}

}  // namespace cubby::game
