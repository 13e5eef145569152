// The main scene's content.
#include "app/MainScene.h"

#include <string>
#include <vector>

#include "data/SerializeEventHandler.h"
#include "data/UserData.h"
#include "effects/cone/RadarRig.h"
#include "effects/cone/VisionConeShader.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/log/Log.h"
#include "engine/navigation/NavMeshCacheSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "game/boosters/BoosterRig.h"
#include "game/boosters/IgnoreWall.h"
#include "game/boosters/Invisibility.h"
#include "game/boosters/SpeedBooster.h"
#include "game/characters/CameraFollowPlayer.h"
#include "game/characters/CharacterManager.h"
#include "game/characters/CharacterTemplates.h"
#include "game/characters/Seeker.h"
#include "game/flow/GameFlow.h"
#include "game/level/LevelFile.h"
#include "game/level/LevelLoader.h"
#include "services/ads/AdManager.h"
#include "services/analytics/TrackerController.h"
#include "services/remoteconfig/RemoteConfigControl.h"
#include "ui/screens/LoseView.h"
#include "ui/screens/PlayView.h"
#include "ui/screens/RateView.h"
#include "ui/screens/Screens.h"
#include "ui/screens/SettingsView.h"
#include "ui/screens/StartView.h"
#include "ui/screens/WinView.h"

namespace cubby::app {

namespace {

// Every shipped level as a template, in file order; their navigation comes from the world's bake
// cache (on the session's data folder), so only the first run on a folder bakes.
std::vector<Template> LevelTemplates(World& world) {
  std::vector<Template> out;
  for (const std::string& file : game::LevelFile::ShippedFiles()) {
    game::LoadedLevel loaded = game::LevelLoader::Load(file, NavMeshCacheSystem::Of(world).cache());
    for (const std::string& e : loaded.errors) Log::Warning(e);
    out.push_back(loaded.levelTemplate);
  }
  return out;
}

// Sets the record's level number (--level) once the record is loaded, before the first level
// loads: the saver loads the record as it wakes, and the level flow loads its level on its first
// frame.
class RecordLevelOverride final : public Component {
 public:
  int level = 1;
  void Awake() override {
    data::UserData::Load(false);
    data::UserData::current->level = level;
  }
};

AudioSource* Sound(GameObject& on, const char* name) {
  auto* source = on.AddComponent<AudioSource>();
  source->SetClip(AudioSystem::Of(on.world()).Sound(name));
  return source;
}

}  // namespace

void BuildMainScene(World& world, std::optional<int> level) {
  // The record first: loaded once, kept across scene loads, saved on pause and quit.
  GameObject* saver = world.CreateGameObject("SerializeEventHandler");
  saver->AddComponent<data::SerializeEventHandler>();
  if (level) saver->AddComponent<RecordLevelOverride>()->level = *level;
  // The services: ads (it loads the record too), remote configuration (the flow starts it once
  // analytics is ready) and the analytics tracker, which checks the back-end before the first
  // frame. Nothing waits for them.
  world.CreateGameObject("AdManager")->AddComponent<services::AdManager>();
  world.CreateGameObject("RemoteConfigControl")->AddComponent<services::RemoteConfigControl>();
  world.CreateGameObject("TrackerController")->AddComponent<services::TrackerController>();

  std::vector<Template> levels = LevelTemplates(world);
  if (levels.empty()) {
    Log::Error("main scene: no shipped levels were found");
    return;
  }

  GameObject* managerObject = world.CreateGameObject("CharacterManager");
  auto* manager = managerObject->AddComponent<game::CharacterManager>();
  manager->hiderTemplate = game::CharacterTemplates::HiderTemplate();
  manager->seekerTemplate = game::CharacterTemplates::SeekerTemplate();

  // The game camera. What is hidden from the seeker player (the "Invisible" layer) it draws only
  // where the seeker's view cone sees it; the cone hands it its values below.
  GameObject* camObject = world.CreateGameObject("GameCamera");
  camObject->SetTag("MainCamera");
  auto* camera = camObject->AddComponent<Camera>();
  auto* follow = camObject->AddComponent<game::CameraFollowPlayer>();
  follow->SetEnabled(false);
  auto* music = Sound(*camObject, "Music");
  music->outputGroup = AudioGroup::Music;
  music->SetLoop(true);
  music->SetVolume(0.6f);
  music->playOnAwake = true;

  RenderSettings& look = RenderSystem::Of(world).settings;
  look.fog = true;
  look.fogStart = 28.0f;
  look.fogEnd = 75.0f;

  // The seeker's view cone, exactly where it would catch a hider; shown once a level runs.
  effects::RadarLook cone;
  cone.range = game::Seeker::kDefaultCatchDistance;
  cone.halfAngleCosine = game::Seeker::kCatchCone;
  effects::RadarVisualizer* radar = effects::AddRadarVisualizer(world, cone);
  radar->gameObject()->SetActive(false);
  camera->layerShaderMask = Layers::MaskOf(Layer::Invisible);
  camera->layerShader = effects::VisionConeRevealShader();
  camera->layerProperties = radar->materialView;

  // The screens: the in-level screen, the start panel over it, the blocker, the panels around a
  // finished level and the toast over everything.
  GameObject* canvasObject = world.CreateGameObject("Canvas");
  canvasObject->SetLayer(Layer::UI);
  canvasObject->AddComponent<Canvas>();
  Transform* root = canvasObject->transform();
  ui::PlayView* playView = ui::Screens::BuildPlayView(world, root, camera);
  ui::StartView* startView = ui::Screens::BuildStartView(world, root);
  ui::Screens::PlayButtons buttons = ui::Screens::BuildPlayButtons(world, *startView);
  RectTransform* blockerRect = RectTransform::Create(world, "Blocker", root);
  blockerRect->Stretch();
  auto* blockerImage = blockerRect->gameObject()->AddComponent<UiImage>();
  blockerImage->color = Color::Clear();
  blockerImage->raycastTarget = true;
  blockerRect->gameObject()->SetActive(false);
  ui::WinView* winView = ui::Screens::BuildWinView(world, root);
  ui::LoseView* loseView = ui::Screens::BuildLoseView(world, root);
  ui::RateView* rateView = ui::Screens::BuildRateView(world, root);
  // Built (and its stored choice applied) here, so the run has the player's volumes and frame
  // rate from the start.
  ui::SettingsView* settingsView = ui::Screens::BuildSettingsView(world, root);
  ui::Screens::BuildSettingsButton(world, *startView, *settingsView);
  ui::Screens::BuildToastView(world, root);

  game::BoosterSet boosters = game::AddBoosters(world);

  GameObject* flowObject = world.CreateGameObject("GameFlow");
  flowObject->SetActive(false);
  auto* flow = flowObject->AddComponent<game::GameFlow>();
  flow->levelTemplates = std::move(levels);
  flow->gameCamera = camera;
  flow->audioSourceWin = Sound(*flowObject, "Win");
  flow->audioSourceLose = Sound(*flowObject, "Lose");
  flow->radarForward = radar;
  flow->blocker = blockerRect->gameObject();
  // The player's hider through walls: a translucent sky-blue figure, and an ink outline.
  flow->materialHiddenWall =
      Material::HiddenSilhouette(Color{0.42f, 0.78f, 1.0f, 0.6f}, 0.05f, "HiddenWall");
  flow->materialOutline = Material::Outline(Color::Hex(0x2B2540), 0.05f, "Outline");
  flow->startView = startView;
  flow->playView = playView;
  flow->winView = winView;
  flow->loseView = loseView;
  flow->rateView = rateView;
  flow->speedBooster = boosters.speed;
  flow->invisibility = boosters.invisibility;
  flow->ignoreWall = boosters.ignoreWall;
  flowObject->SetActive(true);

  Ref<game::GameFlow> flowRef(flow);
  buttons.hide->onClick.AddListener([flowRef] {
    if (game::GameFlow* f = flowRef.Get()) f->OnPlayModeHide();
  });
  buttons.seek->onClick.AddListener([flowRef] {
    if (game::GameFlow* f = flowRef.Get()) f->OnPlayModeSeek();
  });
}

}  // namespace cubby::app
