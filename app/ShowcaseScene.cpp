// The showcase scene's content.
#include "app/ShowcaseScene.h"

#include "engine/log/Log.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshCache.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Settings.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/ProceduralModels.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/World.h"
#include "game/level/CharacterManager.h"
#include "game/level/CharacterPoints.h"
#include "game/level/CoinMarker.h"
#include "game/level/LevelController.h"
#include "game/level/LevelFile.h"
#include "game/level/LevelLoader.h"
#include "game/level/PuddleMarker.h"

#include <algorithm>
#include <memory>

namespace cubby::app {

namespace {

// The start pose of the camera: pitched down over the start centre, backed off along its view.
constexpr float kCameraStartDistance = 30.0f;
constexpr float kCameraStartAngle = 45.0f;
// Where the hiders stand on the start circle, hider 0 first.
constexpr int kHiderPoints[6] = {3, 5, 1, 2, 4, 0};

// Keeps the level's navigation data in the navigation system while the level exists.
class ShowcaseLevel : public Component {
 public:
  std::shared_ptr<const NavMeshData> data;
  void Awake() override {
    if (data) handle_ = NavMesh::AddNavMeshData(*data);
  }
  void OnDestroy() override {
    if (handle_.valid()) NavMesh::RemoveNavMeshData(handle_);
  }

 private:
  NavDataHandle handle_{};
};

// The showcase's characters only stand and pose; their behaviour belongs to the game.
template <game::CharacterRole kRole>
class StandingCharacter : public game::Character {
 public:
  game::CharacterRole role() const override { return kRole; }
};

// A character template: the character component and its part-built model.
template <game::CharacterRole kRole>
Template CharacterTemplate(const char* name, std::function<CharacterModel()> model) {
  return Template{name, [model](GameObject& root) {
                    root.AddComponent<StandingCharacter<kRole>>();
                    auto* renderer = root.AddComponent<CharacterRenderer>();
                    renderer->SetModel(model());
                    renderer->SetSharedMaterial(Material::Lit(Color::White(), "Character"));
                  }};
}

// Coins and puddles carry only their data in the level; the showcase gives them their looks.
void DressMarkers(GameObject& level) {
  auto white = Material::Lit(Color::White(), "Marker");
  for (auto* coin : level.GetComponentsInChildren<game::CoinMarker>(true)) {
    auto* r = coin->gameObject()->AddComponent<MeshRenderer>();
    r->mesh = ProceduralModels::Coin(0.3f);
    r->SetSharedMaterial(white);
    coin->transform()->SetLocalPosition(coin->transform()->localPosition() + Vec3{0, 0.45f, 0});
  }
  uint32_t seed = 1;
  for (auto* puddle : level.GetComponentsInChildren<game::PuddleMarker>(true)) {
    auto* r = puddle->gameObject()->AddComponent<MeshRenderer>();
    Vec3 s = puddle->transform()->localScale();
    float radius = 0.5f * std::max(s.x, s.z);
    puddle->transform()->SetLocalScale({1, 1, 1});
    r->mesh = ProceduralModels::Puddle(radius, puddle->color, seed++);
    r->SetSharedMaterial(white);
  }
}

}  // namespace

void BuildShowcase(World& world, int level) {
  std::vector<std::string> files = game::LevelFile::ShippedFiles();
  if (files.empty()) {
    Log::Error("showcase: no shipped levels were found");
    return;
  }
  const std::string& file = files[static_cast<size_t>(level - 1) % files.size()];
  static NavMeshCache cache(DataFolder::File("navcache"));
  game::LoadedLevel loaded = game::LevelLoader::Load(file, cache);
  for (const std::string& e : loaded.errors) Log::Warning(e);

  GameObject* levelObject = world.Instantiate(loaded.levelTemplate);
  auto* keeper = levelObject->AddComponent<ShowcaseLevel>();
  keeper->data = loaded.navigationData;
  DressMarkers(*levelObject);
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
  int hiderIndex = 0;
  manager->hiderTemplate = CharacterTemplate<game::CharacterRole::Hider>("Hider", [&hiderIndex] {
    return ProceduralModels::Hider(ProceduralModels::HiderColor(hiderIndex++));
  });
  manager->seekerTemplate = CharacterTemplate<game::CharacterRole::Seeker>("Seeker", [] { return ProceduralModels::Seeker(); });
  manager->Spawn();
  for (size_t i = 0; i < manager->hiders.size(); ++i)
    if (auto* h = manager->hiders[i].Get())
      h->transform()->SetPositionAndRotation(points->GetPosition(kHiderPoints[i]),
                                             Quat::Euler(0, Random::Global().Range(0.f, 360.f), 0));
  if (auto* s = manager->seeker.Get())
    s->transform()->SetPositionAndRotation(points->GetPosition(-1), Quat::Euler(0, 180, 0));

  // The camera in the start pose.
  GameObject* camObject = world.CreateGameObject("GameCamera");
  camObject->SetTag("MainCamera");
  auto* camera = camObject->AddComponent<Camera>();
  camera->backgroundColor = controller->materialWall->GetColor("_Color");
  Quat pitch = Quat::Euler(kCameraStartAngle, 0, 0);
  camObject->transform()->SetLocalRotation(pitch);
  camObject->transform()->SetLocalPosition(points->GetPosition(-1) -
                                           pitch * Vec3::Forward() * kCameraStartDistance);
}

}  // namespace cubby::app
