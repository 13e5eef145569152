// The variant's scene wiring: what the boot scene and each level scene hold.
#include "variant/VariantScenes.h"

#include <filesystem>

#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/navigation/NavMeshBuilder.h"
#include "engine/navigation/NavMeshCache.h"
#include "engine/navigation/NavMeshCacheSystem.h"
#include "engine/navigation/NavMeshWorld.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"
#include "variant/CameraFollower.h"
#include "variant/GameStartBehaviour.h"
#include "variant/GameView.h"
#include "variant/LevelView.h"
#include "variant/VariantLevel.h"
#include "variant/VariantScreens.h"

namespace cubby::variant {

namespace {

constexpr float kFloorThickness = 0.1f;

std::shared_ptr<Mesh> UnitBox() {
  static const std::shared_ptr<Mesh> mesh = [] {
    MeshBuilder b;
    b.AddBox({0, 0, 0}, {1, 1, 1}, Color::Hex(0xe6e6e6), Color::White(), Color::Hex(0xa8a8a8));
    return b.Build("VariantBox");
  }();
  return mesh;
}

GameObject* Child(GameObject& parent, const std::string& name, int layer = Layer::Default) {
  GameObject* go = parent.world().CreateGameObject(name, parent.transform());
  go->SetLayer(layer);
  return go;
}

GameObject* Box(GameObject& parent, const std::string& name, int layer, Vec3 center, Vec3 size,
                float yaw, const std::shared_ptr<Material>& material) {
  GameObject* go = Child(parent, name, layer);
  go->transform()->SetLocalPosition(center);
  go->transform()->SetLocalRotation(Quat::Euler(0, yaw, 0));
  go->transform()->SetLocalScale(size);
  go->AddComponent<BoxCollider>();
  auto* r = go->AddComponent<MeshRenderer>();
  r->mesh = UnitBox();
  r->SetSharedMaterial(material);
  return go;
}

NavBuildSettings NavSettings() {
  NavBuildSettings s;
  s.agentRadius = 0.3f;
  s.cellSize = 0.1f;
  s.cellHeight = 0.05f;
  return s;
}

NavBuildInput NavInput(const VariantLevelData& level) {
  NavBuildInput in;
  in.AddFloor(
      {{0, -kFloorThickness / 2, 0}, {level.floorSize.x, kFloorThickness, level.floorSize.y}, 0});
  for (const LevelWall& w : level.walls)
    in.AddObstacle(
        {{w.center.x, w.height / 2, w.center.y}, {w.size.x, w.height, w.size.y}, w.rotation});
  return in;  // swinging doors are passable: bodies push them open
}

}  // namespace

void BuildLevel(World& world, const VariantLevelData& level, const std::string& key,
                const std::string& sourceText) {
  GameObject* root = world.CreateGameObject("Level");
  auto* view = root->AddComponent<LevelView>();
  view->Duration = level.duration;
  NavCacheResult nav = NavMeshCacheSystem::Of(world).cache().Get(
      key, sourceText, NavSettings(), [&level] { return NavInput(level); });
  view->navigationData = nav.data;

  auto floorMaterial = Material::Lit(level.floorColor, "VariantFloor");
  auto wallMaterial = Material::Lit(level.wallColor, "VariantWall");
  Box(*root, "Floor", Layer::Floor, {0, -kFloorThickness / 2, 0},
      {level.floorSize.x, kFloorThickness, level.floorSize.y}, 0, floorMaterial);
  GameObject* walls = Child(*root, "Walls");
  for (const LevelWall& w : level.walls)
    Box(*walls, "Wall", Layer::Wall, {w.center.x, w.height / 2, w.center.y},
        {w.size.x, w.height, w.size.y}, w.rotation, wallMaterial);
  RenderSettings& look = RenderSystem::Of(world).settings;
  look.fog = false;
}

void BuildBoot(World& world) {
  GameObject* camObject = world.CreateGameObject("GameCamera");
  camObject->SetTag("MainCamera");
  auto* camera = camObject->AddComponent<Camera>();
  camera->backgroundColor = Color::Hex(0x9BD3F0);
  camera->fieldOfView = 60;
  Quat pitch = Quat::Euler(58, 0, 0);
  camObject->transform()->SetLocalRotation(pitch);
  camObject->transform()->SetLocalPosition(Vec3{0, 0, 0} - pitch * Vec3::Forward() * 24.0f);
  VariantScreens screens = BuildScreens(world);
  screens.cameraFollower = camObject->AddComponent<CameraFollower>();

  GameObject* boot = world.CreateGameObject("GameStart");
  auto* view = boot->AddComponent<GameView>();
  view->menuHud = screens.menuHud;
  view->cameraFollower = screens.cameraFollower;
  boot->AddComponent<GameStartBehaviour>();
}

std::vector<std::string> CheckLevels(const std::vector<std::string>& files) {
  std::vector<std::string> faults;
  for (const std::string& file : files.empty() ? VariantLevelFile::ShippedFiles() : files) {
    std::string label = std::filesystem::path(file).filename().string();
    VariantLevelParse parsed = VariantLevelFile::Load(file);
    if (!parsed.ok()) {
      faults.insert(faults.end(), parsed.errors.begin(), parsed.errors.end());
      continue;
    }
    const VariantLevelData& level = parsed.data;
    for (std::string& f : VariantLevelFile::CheckPlacement(level, label))
      faults.push_back(std::move(f));
    NavBuildResult baked = NavMeshBuilder::Build(NavInput(level), NavSettings());
    if (!baked.ok()) {
      faults.push_back(label + ": the navigation surface cannot be baked: " + baked.error);
      continue;
    }
    NavMeshWorld nav;
    nav.AddData(*baked.data);
    Vec3 start{level.units[0].position.x, 0, level.units[0].position.y};
    auto reachable = [&](Vec2 p, const std::string& what) {
      NavPath path;
      if (!nav.CalculatePath(start, {p.x, 0, p.y}, path) || path.status != NavPathStatus::Complete)
        faults.push_back(label + ": " + what + ": not reachable from units[0]");
    };
    for (size_t i = 1; i < level.units.size(); ++i)
      reachable(level.units[i].position, "units[" + std::to_string(i) + "]");
    for (size_t i = 0; i < level.coins.size(); ++i)
      reachable(level.coins[i].position, "coins[" + std::to_string(i) + "]");
  }
  return faults;
}

std::string RegisterVariantScenes(World& world, std::vector<std::string> levelFiles) {
  if (levelFiles.empty()) levelFiles = VariantLevelFile::ShippedFiles();
  const std::string boot = "VariantBoot";
  world.RegisterScene({0, boot, [](World& w) { BuildBoot(w); }});
  int index = 1;
  for (const std::string& file : levelFiles) {
    std::string name = std::filesystem::path(file).stem().string();
    world.RegisterScene({index++, name, [file, name](World& w) {
                           std::string text;
                           VariantLevelParse parsed =
                               ReadFileLimited(file, VariantLevelFile::kMaxBytes, text)
                                   ? VariantLevelFile::Parse(text, name + ".json")
                                   : VariantLevelFile::Load(file);  // says why it cannot be read
                           for (const std::string& e : parsed.errors)
                             Log::Warning(e + " (playing a plain room instead)");
                           for (const std::string& warning : parsed.warnings) Log::Warning(warning);
                           // A damaged file's room is baked under its own key.
                           std::string key = parsed.ok() ? name : name + "#fallback";
                           BuildLevel(w, parsed.data, key, parsed.ok() ? text : key);
                         }});
  }
  return boot;
}

}  // namespace cubby::variant
