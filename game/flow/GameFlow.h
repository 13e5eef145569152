// GameFlow: runs the game level by level. It loads the level for the player record's level number,
// spawns the characters, starts a level when the player picks a mode (camera move, 3-2-1-0
// countdown, controllers, the level timer), counts catches, rescues and coins, decides the
// outcome and moves on to a replay, the next level or a skip.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/GameMode.h"
#include "engine/math/Math.h"
#include "engine/navigation/NavigationTypes.h"
#include "engine/scene/Component.h"
#include "engine/scene/EventLogBridge.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"
#include "engine/scene/Signal.h"
#include "engine/scene/Template.h"

namespace cubby {
class AudioSource;
class Camera;
class GameObject;
class Material;
namespace effects {
class RadarVisualizer;
class TextMeshCountdown;
}  // namespace effects
namespace ui {
class LoseView;
class PlayView;
class RateView;
class StartView;
class WinView;
}  // namespace ui
}  // namespace cubby

namespace cubby::game {

class Character;
class CharacterManager;
class CoinController;
class Hider;
class IgnoreWall;
class Invisibility;
class LevelController;
class Seeker;
class SpeedBooster;

// How a level ended, as the outcome event names it.
enum class OutcomeReason { PlayerCaught, AllCaught, TimeOut, Shortcut };
const char* OutcomeReasonName(OutcomeReason reason);

class GameFlow final : public Component {
 public:
  // --- settings, set where the scene is built ---
  // Level templates, chosen by level number: level n plays template (n - 1) mod count. Each
  // root carries a LevelController. Must hold at least one.
  std::vector<Template> levelTemplates;
  // The gameplay camera; its object carries a CameraFollowPlayer.
  Ref<Camera> gameCamera;
  Ref<AudioSource> audioSourceWin;
  Ref<AudioSource> audioSourceLose;
  // The seeker's view cone; its object is shown from the end of the countdown until the level
  // is cleared.
  Ref<effects::RadarVisualizer> radarForward;
  // A countdown text in the scene; nothing here drives it.
  Ref<effects::TextMeshCountdown> textMeshCountdown;
  // A full-screen touch blocker, shown during the wait between a win and its screen.
  Ref<GameObject> blocker;
  Ref<ui::StartView> startView;
  Ref<ui::PlayView> playView;
  Ref<ui::WinView> winView;
  Ref<ui::LoseView> loseView;
  Ref<ui::RateView> rateView;
  // The boosters a lost level can buy for its replay; each runs its routine on itself.
  Ref<SpeedBooster> speedBooster;
  Ref<Invisibility> invisibility;
  Ref<IgnoreWall> ignoreWall;
  // Appended, in Hide mode, to the player hider's body renderer: drawn where walls hide it, and
  // its outline.
  std::shared_ptr<Material> materialHiddenWall;
  std::shared_ptr<Material> materialOutline;
  // The start pose: distance back from the level centre and downward pitch in degrees.
  float cameraStartDistance = 30.0f;
  float cameraStartAngle = 45.0f;
  // The follow camera: distance from the followed character and downward pitch.
  float cameraPlayDistance = 20.0f;
  float cameraPlayAngle = 70.0f;
  // Seek mode: distance from the seeker of the close-up held during the countdown.
  float cameraStartDistancceSeek = 7.0f;

  // --- state ---
  // Mode of the level being started or played; set only by OnPlayModeHide / OnPlayModeSeek and
  // kept from one level to the next.
  core::GameMode mode = core::GameMode::Hide;
  // Seconds left on the level timer.
  float time = 0.0f;
  // Length of the level in seconds, from the level.
  float duration = 0.0f;
  // A level has been started and has not yet timed out or been left.
  bool isPlaying = false;
  // The countdown is over; the level timer runs.
  bool isCountdownPlayingTime = false;
  // Hiders caught now (a release lowers it).
  int caughtHiderCount = 0;
  // Hiders freed by the player in this level.
  int rescuedHiderCount = 0;
  // Coin value picked up by the player in this level.
  int collectedCoin = 0;
  // The outcome of the level has been decided.
  bool gameEnd = false;
  // Catches needed to win in Seek mode (the level's count, truncated).
  int minCaughtHiderCount = 0;
  // Coins for each hider the player frees, and for each catch in Seek mode.
  int rewardPerRescue = 5;
  int rewardPerCatch = 5;
  // The level's navigation data while it is in the world's navigation.
  NavDataHandle currentNavigationData{};
  Ref<LevelController> levelInstance;
  // False once a level was cleared; nothing reads it.
  bool levelExist = true;
  Ref<CharacterManager> characterManager;
  // Booster requests for the next level start.
  bool useSpeedBoost = false;
  bool useInvisibility = false;
  bool useIgnoreWall = false;
  // The level in play is a replay of the one before.
  bool isReplay = false;
  // Kept with the other fields; nothing reads or writes it.
  bool forcePlayPreviousMode = false;

  // --- what happens, for whoever listens (the event log among them) ---
  Signal<int, int> OnLevelLoaded;          // level number, template index
  Signal<core::GameMode> OnModeChosen;     // the mode picked on the start screen
  Signal<int> OnCountdownSecond;           // 3, 2, 1, 0
  Signal<> OnLevelStarted;                 // the countdown is over
  Signal<int> OnHiderCaught;               // hider index
  Signal<int, int, bool> OnHiderReleased;  // freed hider, rescuer, rescuer is the player
  Signal<int, bool> OnCoinPicked;          // value, picked by the player
  Signal<bool, core::GameMode, OutcomeReason> OnOutcome;  // win, mode, reason
  Signal<std::string, bool> OnScreen;                     // screen name, open

  // --- operations ---
  // Instantiates the template for the record's level, resets the level's counters, opens the
  // start screen, spawns and places the characters and puts the camera in its start pose.
  void LoadLevel();
  // Hides the cone, destroys the characters and the level instance.
  void ClearLevel();
  // Puts the character at position, turned about the vertical by a random angle.
  void SetTransform(Character& character, Vec3 position);
  // The start screen's two play controls.
  void OnPlayModeHide();
  void OnPlayModeSeek();

  // The character and coin handlers.
  void OnHiderGetCaught(Hider& hider);
  void OnHiderGetReleased(Hider& subject, Hider& hider);
  void OnCoinCollected(Character& character, CoinController& coin);
  // The outcomes.
  void OnHiderPlayerCaught();
  void OnAllHidersCaught();
  void OnTimeOut();
  // The ways out of a finished level.
  void OnGameEnd();
  void OnReplay();
  void OnNext();
  void OnSkip();
  void OnReplayLevelWithBooster();
  // Analytics is ready: remote configuration starts (one fetch) and the level user property is
  // set. Called at start-up when it is ready already, else by the tracker's ready event.
  void OnBackendReady();
  // Whether the rating prompt is due for the record's level (never once the player rated).
  bool IsLevelRate() const;

  // The template index for a level number (1 or more) among count templates.
  static int TemplateIndex(int level, int count);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void OnGameStart();
  Routine StartCharacterDelay(float delay);
  Routine Countdown(bool seekStep);
  Routine OpenWinViewDelay(float delay);
  void OnCountdownCompleteHide();
  void OnCountdownCompleteSeek();
  void AllHidersCaught(OutcomeReason reason);
  void Decide(bool win, OutcomeReason reason);
  void SetCountdown(int second, bool anim);
  void SetCoinOnStartView();
  void ShowRadar(bool show);
  void AttachPlayerMaterials(Hider& hider);
  int HiderIndex(const Hider& hider) const;
  Seeker* seeker() const;
  Hider* hider(size_t i) const;

  std::vector<Subscription> hiderSubscriptions_;
  Subscription coinSubscription_;
  uint64_t backendReadyId_ = 0;  // the tracker's ready event, while waiting for it
  EventLogBridge log_;
  // Index of the template in play, for the event log.
  int templateIndex_ = 0;
};

}  // namespace cubby::game
