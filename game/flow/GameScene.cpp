// The game around the level flow.
#include "game/flow/GameScene.h"

#include <utility>

#include "effects/cone/RadarRig.h"
#include "effects/cone/VisionConeShader.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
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
#include "game/boosters/IgnoreWall.h"
#include "game/boosters/Invisibility.h"
#include "game/boosters/SpeedBooster.h"
#include "game/characters/CameraFollowPlayer.h"
#include "game/characters/CharacterManager.h"
#include "game/characters/CharacterTemplates.h"
#include "game/characters/Seeker.h"
#include "game/flow/GameFlow.h"
#include "ui/screens/LoseView.h"
#include "ui/screens/PlayView.h"
#include "ui/screens/RateView.h"
#include "ui/screens/Screens.h"
#include "ui/screens/SettingsView.h"
#include "ui/screens/StartView.h"
#include "ui/screens/WinView.h"

namespace cubby::game {

namespace {

AudioSource* Sound(GameObject& on, const char* name) {
  auto* source = on.AddComponent<AudioSource>();
  source->SetClip(AudioSystem::Of(on.world()).Sound(name));
  return source;
}

}  // namespace

GameScene BuildGameScene(World& world, std::vector<Template> levels) {
  GameScene scene;
  scene.manager = world.CreateGameObject("CharacterManager")->AddComponent<CharacterManager>();
  scene.manager->hiderTemplate = CharacterTemplates::HiderTemplate();
  scene.manager->seekerTemplate = CharacterTemplates::SeekerTemplate();

  // The game camera. What is hidden from the seeker player (the "Invisible" layer) it draws only
  // where the seeker's view cone sees it; the cone hands it its values below.
  GameObject* camObject = world.CreateGameObject("GameCamera");
  camObject->SetTag("MainCamera");
  scene.camera = camObject->AddComponent<Camera>();
  scene.follow = camObject->AddComponent<CameraFollowPlayer>();
  scene.follow->SetEnabled(false);
  AudioSource* music = Sound(*camObject, "Music");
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
  cone.range = Seeker::kDefaultCatchDistance;
  cone.halfAngleCosine = Seeker::kCatchCone;
  scene.radar = effects::AddRadarVisualizer(world, cone);
  scene.radar->gameObject()->SetActive(false);
  scene.camera->layerShaderMask = Layers::MaskOf(Layer::Invisible);
  scene.camera->layerShader = effects::VisionConeRevealShader();
  scene.camera->layerProperties = scene.radar->materialView;

  // The screens: the in-level screen, the start panel over it, the blocker, the panels around a
  // finished level and the toast over everything.
  GameObject* canvasObject = world.CreateGameObject("Canvas");
  canvasObject->SetLayer(Layer::UI);
  canvasObject->AddComponent<Canvas>();
  Transform* root = canvasObject->transform();
  scene.playView = ui::Screens::BuildPlayView(world, root, scene.camera);
  scene.startView = ui::Screens::BuildStartView(world, root);
  ui::Screens::PlayButtons buttons = ui::Screens::BuildPlayButtons(world, *scene.startView);
  // The blocker catches every touch while it is shown.
  RectTransform* blockerRect = RectTransform::Create(world, "Blocker", root);
  blockerRect->Stretch();
  auto* blockerImage = blockerRect->gameObject()->AddComponent<UiImage>();
  blockerImage->color = Color::Clear();
  blockerImage->raycastTarget = true;
  scene.blocker = blockerRect->gameObject();
  scene.blocker->SetActive(false);
  scene.winView = ui::Screens::BuildWinView(world, root);
  scene.loseView = ui::Screens::BuildLoseView(world, root);
  scene.rateView = ui::Screens::BuildRateView(world, root);
  // Built (and its stored choice applied) here, so the run has the player's volumes and frame
  // rate from the start.
  scene.settingsView = ui::Screens::BuildSettingsView(world, root);
  ui::Screens::BuildSettingsButton(world, *scene.startView, *scene.settingsView);
  ui::Screens::BuildToastView(world, root);

  scene.boosters = AddBoosters(world);

  GameObject* flowObject = world.CreateGameObject("GameFlow");
  flowObject->SetActive(false);
  GameFlow* flow = flowObject->AddComponent<GameFlow>();
  scene.flow = flow;
  flow->levelTemplates = std::move(levels);
  flow->gameCamera = scene.camera;
  flow->audioSourceWin = Sound(*flowObject, "Win");
  flow->audioSourceLose = Sound(*flowObject, "Lose");
  flow->radarForward = scene.radar;
  flow->blocker = scene.blocker;
  // The player's hider through walls: a translucent sky-blue figure, and an ink outline.
  flow->materialHiddenWall =
      Material::HiddenSilhouette(Color{0.42f, 0.78f, 1.0f, 0.6f}, 0.05f, "HiddenWall");
  flow->materialOutline = Material::Outline(Color::Hex(0x2B2540), 0.05f, "Outline");
  flow->startView = scene.startView;
  flow->playView = scene.playView;
  flow->winView = scene.winView;
  flow->loseView = scene.loseView;
  flow->rateView = scene.rateView;
  flow->speedBooster = scene.boosters.speed;
  flow->invisibility = scene.boosters.invisibility;
  flow->ignoreWall = scene.boosters.ignoreWall;
  flowObject->SetActive(true);

  Ref<GameFlow> flowRef(flow);
  buttons.hide->onClick.AddListener([flowRef] {
    if (GameFlow* f = flowRef.Get()) f->OnPlayModeHide();
  });
  buttons.seek->onClick.AddListener([flowRef] {
    if (GameFlow* f = flowRef.Get()) f->OnPlayModeSeek();
  });
  return scene;
}

}  // namespace cubby::game
