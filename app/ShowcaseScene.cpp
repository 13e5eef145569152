// The showcase scene's content.
#include "app/ShowcaseScene.h"

#include <algorithm>
#include <memory>

#include "effects/cone/RadarRig.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/navigation/NavMeshCacheSystem.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemRenderer.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/characters/CharacterManager.h"
#include "game/characters/CharacterTemplates.h"
#include "game/characters/Seeker.h"
#include "game/level/CharacterPoints.h"
#include "game/level/LevelController.h"
#include "game/level/LevelFile.h"
#include "game/level/LevelLoader.h"

namespace cubby::app {

namespace {

// The start pose of the camera: pitched down over the start centre, backed off along its view.
constexpr float kCameraStartDistance = 30.0f;
constexpr float kCameraStartAngle = 45.0f;
// Where the hiders stand on the start circle, hider 0 first.
constexpr int kHiderPoints[6] = {3, 5, 1, 2, 4, 0};

// A burst of confetti over the start centre, fired by the button.
ParticleSystem* MakeConfetti(World& world, Vec3 at) {
  GameObject* go = world.CreateGameObject("Confetti");
  go->transform()->SetPosition(at + Vec3{0, 1.5f, 0});
  auto* ps = go->AddComponent<ParticleSystem>();
  ps->looping = false;
  ps->duration = 1.0f;
  ps->rateOverTime = 0.0f;
  ps->startLifetime = {1.0f, 1.6f};
  ps->startSpeed = {4.0f, 7.0f};
  ps->startSize = {0.25f, 0.45f};
  ps->gravityModifier = 1.0f;
  ps->shape = ParticleShape::Cone;
  ps->coneAngle = 35.0f;
  ps->shapeRadius = 0.3f;
  ps->startColor = ColorRange(Color::Hex(0xFF5A7A), Color::Hex(0x5AC8FF));
  ps->simulationSpace = ParticleSimulationSpace::World;
  auto* r = go->AddComponent<ParticleSystemRenderer>();
  r->SetSharedMaterial(ParticleSystemRenderer::DefaultMaterial());
  return ps;
}

// The UI layer: the level title, a button that counts its presses (with a coin sound and a
// confetti burst), and the floating joystick.
void BuildShowcaseUi(World& world, int level, Vec3 centre) {
  GameObject* canvasObject = world.CreateGameObject("Canvas");
  canvasObject->SetLayer(Layer::UI);
  canvasObject->AddComponent<Canvas>();
  Transform* root = canvasObject->transform();

  // The joystick is stretched under everything else, so UI elements on top keep their touches.
  RectTransform* stickArea = RectTransform::Create(world, "Joystick", root);
  stickArea->Stretch();
  stickArea->gameObject()->AddComponent<Joystick>();

  RectTransform* banner = RectTransform::Create(world, "TitleBanner", root);
  banner->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
  banner->pivot = {0.5f, 1.0f};
  banner->anchoredPosition = {0, -90};
  banner->sizeDelta = {620, 150};
  auto* bannerImage = banner->gameObject()->AddComponent<UiImage>();
  bannerImage->shape = ImageShape::RoundedRect;
  bannerImage->cornerRadius = 75;
  bannerImage->color = Color::Hex(0xFFFFFF).WithAlpha(0.92f);
  bannerImage->shadowOffset = {0, -10};
  bannerImage->shadowColor = Color{0, 0, 0, 0.18f};
  bannerImage->raycastTarget = false;

  RectTransform* title = RectTransform::Create(world, "Title", banner->transform());
  title->Stretch();
  auto* titleText = title->gameObject()->AddComponent<Text>();
  titleText->SetText("关卡 " + std::to_string(level));
  titleText->fontSize = 96;
  titleText->color = Color::Hex(0x3B3552);

  RectTransform* button = RectTransform::Create(world, "PlayButton", root);
  button->SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
  button->pivot = {0.5f, 0.0f};
  button->anchoredPosition = {0, 180};
  button->sizeDelta = {520, 170};
  auto* buttonImage = button->gameObject()->AddComponent<UiImage>();
  buttonImage->shape = ImageShape::RoundedRect;
  buttonImage->cornerRadius = 85;
  buttonImage->color = Color::Hex(0xFFC629);
  buttonImage->shadowOffset = {0, -14};
  buttonImage->shadowColor = Color::Hex(0xC98A00);
  auto* playButton = button->gameObject()->AddComponent<Button>();

  RectTransform* label = RectTransform::Create(world, "PlayLabel", button->transform());
  label->Stretch();
  auto* labelText = label->gameObject()->AddComponent<Text>();
  labelText->fontSize = 80;
  labelText->color = Color::White();
  labelText->outlineWidth = 6;
  labelText->outlineColor = Color::Hex(0xC98A00);
  auto presses = std::make_shared<int>(0);
  auto showPresses = [labelText, presses] {
    labelText->SetText("发现 " + std::to_string(*presses));
  };
  showPresses();
  Ref<Text> labelRef(labelText);
  auto* sfx = button->gameObject()->AddComponent<AudioSource>();
  Ref<AudioSource> sfxRef(sfx);
  Ref<ParticleSystem> confetti(MakeConfetti(world, centre));
  World* w = &world;
  playButton->onClick.AddListener([presses, labelRef, sfxRef, confetti, w] {
    ++*presses;
    if (Text* t = labelRef.Get()) t->SetText("发现 " + std::to_string(*presses));
    if (AudioSource* a = sfxRef.Get()) a->PlayOneShot(AudioSystem::Of(*w).Sound("Coin"), 1.0f);
    if (ParticleSystem* p = confetti.Get()) p->Emit(40);
    EventLog::Emit("button", Json{{"name", "PlayButton"}, {"presses", *presses}});
  });
}

}  // namespace

void BuildShowcase(World& world, int level) {
  std::vector<std::string> files = game::LevelFile::ShippedFiles();
  if (files.empty()) {
    Log::Error("showcase: no shipped levels were found");
    return;
  }
  const std::string& file = files[static_cast<size_t>(level - 1) % files.size()];
  // The world's bake cache, on the data folder of this session.
  game::LoadedLevel loaded = game::LevelLoader::Load(file, NavMeshCacheSystem::Of(world).cache());
  for (const std::string& e : loaded.errors) Log::Warning(e);

  // The level's controller adds its navigation data as it wakes and removes it when destroyed.
  GameObject* levelObject = world.Instantiate(loaded.levelTemplate);
  auto* controller = levelObject->GetComponent<game::LevelController>();
  auto* points = levelObject->GetComponentInChildren<game::CharacterPoints>();

  // Colours: fog in the floor colour, the background in the wall colour.
  RenderSettings& look = RenderSystem::Of(world).settings;
  look.fog = true;
  look.fogColor = controller->materialFloor->GetColor("_Color");
  look.fogStart = 28.0f;
  look.fogEnd = 75.0f;

  // The characters, standing still at their start points with random headings.
  GameObject* managerObject = world.CreateGameObject("CharacterManager");
  auto* manager = managerObject->AddComponent<game::CharacterManager>();
  manager->hiderTemplate = game::CharacterTemplates::HiderTemplate();
  manager->seekerTemplate = game::CharacterTemplates::SeekerTemplate();
  manager->Spawn();
  for (size_t i = 0; i < manager->hiders.size(); ++i)
    if (auto* h = manager->hiders[i].Get())
      h->transform()->SetPositionAndRotation(points->GetPosition(kHiderPoints[i]),
                                             Quat::Euler(0, Random::Global().Range(0.f, 360.f), 0));
  if (auto* s = manager->seeker.Get()) {
    s->transform()->SetPositionAndRotation(points->GetPosition(-1), Quat::Euler(0, 180, 0));
    // The seeker's view cone: exactly where it would catch a hider.
    effects::RadarLook look;
    look.range = s->catchDistance;
    look.halfAngleCosine = game::Seeker::kCatchCone;
    effects::AddRadarVisualizer(world, look)->SetTarget(s->transform());
  }

  // The camera in the start pose.
  GameObject* camObject = world.CreateGameObject("GameCamera");
  camObject->SetTag("MainCamera");
  auto* camera = camObject->AddComponent<Camera>();
  camera->backgroundColor = controller->materialWall->GetColor("_Color");
  Quat pitch = Quat::Euler(kCameraStartAngle, 0, 0);
  camObject->transform()->SetLocalRotation(pitch);
  camObject->transform()->SetLocalPosition(points->GetPosition(-1) -
                                           pitch * Vec3::Forward() * kCameraStartDistance);

  // Background music on the music group.
  auto* music = camObject->AddComponent<AudioSource>();
  music->outputGroup = AudioGroup::Music;
  music->SetClip(AudioSystem::Of(world).Sound("Music"));
  music->SetLoop(true);
  music->SetVolume(0.6f);
  music->playOnAwake = true;

  BuildShowcaseUi(world, level, points->GetPosition(-1));
}

}  // namespace cubby::app
