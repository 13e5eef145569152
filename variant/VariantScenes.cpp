// The variant's scene wiring: what the boot scene and each level scene hold.
#include "variant/VariantScenes.h"

#include <filesystem>
#include <map>

#include "core/ComponentPoolFactory.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/CharacterPoseTarget.h"
#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshBuilder.h"
#include "engine/navigation/NavMeshCache.h"
#include "engine/navigation/NavMeshCacheSystem.h"
#include "engine/navigation/NavMeshWorld.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemRenderer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/platform/Settings.h"
#include "engine/render/Camera.h"
#include "engine/render/CharacterModel.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"
#include "services/ads/AdManager.h"
#include "services/analytics/TrackerController.h"
#include "variant/CameraFollower.h"
#include "variant/CoinView.h"
#include "variant/DoorView.h"
#include "variant/GameHud.h"
#include "variant/GameStartBehaviour.h"
#include "variant/GameView.h"
#include "variant/LevelView.h"
#include "variant/Nodes.h"
#include "variant/RadarView.h"
#include "variant/UnitView.h"
#include "variant/VariantLevel.h"
#include "variant/VariantScreens.h"

namespace cubby::variant {

namespace {

// Builds the boot scene and the level scenes, and checks level files without playing them.
// RegisterVariantScenes stores one builder per scene; a level's builder reads and parses its file
// when the scene is built, then BuildLevel gets the navigation data and creates floor, walls,
// doors, coins and units under one root, whose LevelView collects the parts that play. CheckLevels
// uses the same parser, NavInput and NavSettings, so it judges the surface that units will walk
// on. Box meshes, coin meshes and animator controllers live in function statics and are shared
// across scenes.
constexpr float kFloorThickness = 0.1f;

// One cube of side 1, built on the first call and shared by floor, walls and door leaves. Each
// object's scale gives the size and its material the colour, so a change here shows on all of
// them.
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

// The collider gets no size of its own: the object's scale stretches it together with the mesh,
// which keeps what is seen and what is hit the same.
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
  // The same radius as the NavMeshAgent's in BuildUnit. Change both together, or the surface is
  // baked for a body of another width than the one that walks it.
  s.agentRadius = 0.3f;
  s.cellSize = 0.1f;
  s.cellHeight = 0.05f;
  return s;
}

// Describes the level to the navigation baker with the same centres, sizes and yaw that BuildLevel
// gives the visible boxes. The two must stay in step, or units would walk through walls or avoid
// empty floor.
NavBuildInput NavInput(const VariantLevelData& level) {
  NavBuildInput in;
  in.AddFloor(
      {{0, -kFloorThickness / 2, 0}, {level.floorSize.x, kFloorThickness, level.floorSize.y}, 0});
  for (const LevelWall& w : level.walls)
    in.AddObstacle(
        {{w.center.x, w.height / 2, w.center.y}, {w.size.x, w.height, w.size.y}, w.rotation});
  return in;  // swinging doors are passable: bodies push them open
}

// The units' look: a round body with hands and feet; the seeker larger and red.
CharacterModel::Part Part(const char* name, Vec3 at, Vec3 radii, Color colour) {
  // The mesh is built around its own origin and the offset goes into the matrix, so the part's
  // place stays separate from its shape.
  MeshBuilder b;
  b.AddEllipsoid({0, 0, 0}, radii, colour);
  return {name, b.Build(name), Mat4::Translate(at)};
}

// Offsets and radii are scaled alike, so the larger seeker keeps its proportions. The feet rest on
// the ground at any scale: their centre is 0.07 up and their vertical radius is 0.07.
CharacterModel UnitModel(Color colour, float scale) {
  CharacterModel model;
  const Color dark = Color::Lerp(colour, Color::Black(), 0.35f);
  auto s = [scale](Vec3 v) { return v * scale; };
  model.parts = {Part("body", s({0, 0.55f, 0}), s({0.34f, 0.42f, 0.31f}), colour),
                 Part("handL", s({-0.40f, 0.5f, 0}), s({0.1f, 0.1f, 0.1f}), dark),
                 Part("handR", s({0.40f, 0.5f, 0}), s({0.1f, 0.1f, 0.1f}), dark),
                 Part("footL", s({-0.15f, 0.07f, 0.05f}), s({0.12f, 0.07f, 0.16f}), dark),
                 Part("footR", s({0.15f, 0.07f, 0.05f}), s({0.12f, 0.07f, 0.16f}), dark)};
  model.height = 1.0f * scale;
  model.radius = 0.45f * scale;
  return model;
}

// Seven colours, one for each hider a parsed level can hold (kMaxUnits is 8 and one unit is the
// seeker), so none repeats. BuildUnit's modulo 7 must follow the length of this list.
const Color kHiderColours[] = {Color::Hex(0x4CC38A), Color::Hex(0x5AA9FF), Color::Hex(0xFFC629),
                               Color::Hex(0xB07CFF), Color::Hex(0x3FD0C9), Color::Hex(0xFF9F43),
                               Color::Hex(0x9CCC65)};

// Loads each controller file once and shares it between units, which is possible because it is
// const. The lookup inserts an empty entry for a new name, and the test below fills it.
std::shared_ptr<const AnimatorController> Controller(const std::string& name) {
  static std::map<std::string, std::shared_ptr<const AnimatorController>> cache;
  auto& c = cache[name];
  if (!c) c = AnimatorController::Load(ContentFolder::File("variant/anim/" + name + ".json"));
  return c;
}

std::shared_ptr<Material> ConeMaterial(Color c, const char* name) {
  auto m = Material::Create(Shader::Find("Cubby/Unlit"), name);
  m->SetColor("_Color", c);
  m->SetBlend(BlendMode::Alpha);
  return m;
}

// Works for any component type with a _meshRenderer field. The fan is wired to its renderer before
// the object is switched off.
template <class Fan>
Fan* AddFan(GameObject& unit, const char* name, const std::shared_ptr<Material>& material) {
  GameObject* go = Child(unit, name);
  // The floor's top is at y = 0; the small lift keeps the flat fan from flickering against it.
  go->transform()->SetLocalPosition({0, 0.03f, 0});
  auto* renderer = go->AddComponent<MeshRenderer>();
  renderer->SetSharedMaterial(material);
  auto* fan = go->AddComponent<Fan>();
  fan->_meshRenderer = renderer;
  go->SetActive(false);  // on for seekers only (UnitView::IsVictim)
  return fan;
}

// The index alone makes the seeker: unit 0 gets its own name, layer, colour, scale and behaviour
// graph. The order of units in the level file therefore matters.
UnitView* BuildUnit(GameObject& parent, const LevelUnit& u, size_t index) {
  bool seeker = index == 0;
  GameObject* go = Child(parent, seeker ? "Seeker" : "Hider" + std::to_string(index),
                         seeker ? Layer::Default : Layer::Victim);
  go->transform()->SetLocalPosition({u.position.x, 0, u.position.y});
  go->transform()->SetLocalRotation(Quat::Euler(0, u.rotation, 0));
  auto* view = go->AddComponent<UnitView>();
  auto* body = go->AddComponent<CharacterRenderer>();
  // Hider 1 takes the first colour. The subtraction runs only for hiders; for index 0 the unsigned
  // value would wrap round.
  body->SetModel(UnitModel(seeker ? Color::Hex(0xFF5A5F) : kHiderColours[(index - 1) % 7],
                           seeker ? 1.25f : 1.0f));
  view->baseMaterial = Material::Lit(Color::White(), "Unit");
  // The body draws after the player's see-through pass, so its own parts never count as what
  // hides it (see GameView::OutlineMaterials).
  view->baseMaterial->renderQueue = Material::kAfterSilhouetteQueue;
  body->SetSharedMaterial(view->baseMaterial);
  view->_meshRenderer = body;
  view->_animator = go->AddComponent<Animator>(Controller("unit"));
  go->AddComponent<CharacterPoseTarget>();
  // Seeker and hiders get the same capsule and agent, although the seeker's model is drawn 1.25
  // times as large. The centre at 0.7 is half the height of 1.4, so the capsule stands on the
  // floor.
  auto* capsule = go->AddComponent<CapsuleCollider>();
  capsule->SetRadius(0.35f);
  capsule->SetHeight(1.4f);
  capsule->SetCenter({0, 0.7f, 0});
  view->_capsuleCollider = capsule;
  auto* agent = go->AddComponent<NavMeshAgent>();
  agent->SetRadius(0.3f);
  agent->SetStoppingDistance(0.1f);
  view->MeshAgent = agent;
  // The behaviour graph runs in a second Animator on a child object, apart from the one that moves
  // the body.
  GameObject* brain = Child(*go, "Behaviour");
  view->_enemyBehaviour = brain->AddComponent<Animator>(Controller(seeker ? "seeker" : "hider"));
  // Takes the behaviour Animator, so it has to come after the line that creates it.
  Node::AttachAll(*view->_enemyBehaviour);
  // Both materials are made with the first unit and shared by all later ones, so recolouring one
  // fan through its shared material would recolour every unit's.
  static const auto cone = ConeMaterial(Color{1.0f, 0.78f, 0.16f, 0.55f}, "ViewCone");
  static const auto disc = ConeMaterial(Color{1.0f, 0.78f, 0.16f, 0.4f}, "ViewDisc");
  // Hiders get both fans too; they are created inactive, and the view holds pointers to them
  // either way.
  view->_radar = AddFan<RadarView>(*go, "Radar", cone);
  view->_circleRadar = AddFan<CircleRadarView>(*go, "CircleRadar", disc);
  return view;
}

// The cylinder starts at -0.04 and is 0.08 high, so its middle is at the origin and a coin turns
// about its centre.
std::shared_ptr<Mesh> CoinMesh() {
  static const std::shared_ptr<Mesh> mesh = [] {
    MeshBuilder b;
    b.AddCylinder({0, -0.04f, 0}, 0.28f, 0.08f, Color::Hex(0xF2B51E), Color::Hex(0xFFD54A));
    return b.Build("Coin");
  }();
  return mesh;
}

}  // namespace

// Trusts the level as given: limits and unit count are settled earlier by VariantLevelFile. The
// key and sourceText identify the level to the navigation cache, so they must belong to the same
// data as level.
void BuildLevel(World& world, const VariantLevelData& level, const std::string& key,
                const std::string& sourceText) {
  GameObject* root = world.CreateGameObject("Level");
  auto* view = root->AddComponent<LevelView>();
  view->Duration = level.duration;
  // The input is passed as a callable, so its boxes are gathered only if the cache asks for them.
  // It holds level by reference and must not be kept beyond this call.
  NavCacheResult nav = NavMeshCacheSystem::Of(world).cache().Get(
      key, sourceText, NavSettings(), [&level] { return NavInput(level); });
  view->navigationData = nav.data;

  auto floorMaterial = Material::Lit(level.floorColor, "VariantFloor");
  auto wallMaterial = Material::Lit(level.wallColor, "VariantWall");
  // Centred half its thickness below zero, which puts the walking surface at y = 0, as in
  // NavInput.
  Box(*root, "Floor", Layer::Floor, {0, -kFloorThickness / 2, 0},
      {level.floorSize.x, kFloorThickness, level.floorSize.y}, 0, floorMaterial);
  GameObject* walls = Child(*root, "Walls");
  // Each wall is raised by half its height to stand on the floor: a height of 1.4 puts the centre
  // at 0.7. The y of a level's Vec2 becomes world z.
  for (const LevelWall& w : level.walls)
    Box(*walls, "Wall", Layer::Wall, {w.center.x, w.height / 2, w.center.y},
        {w.size.x, w.height, w.size.y}, w.rotation, wallMaterial);
  GameObject* doors = Child(*root, "Doors");
  for (const LevelDoorData& d : level.doors) {
    GameObject* door = Child(*doors, "Door", Layer::Door);
    door->transform()->SetLocalPosition({d.center.x, 0, d.center.y});
    door->transform()->SetLocalRotation(Quat::Euler(0, d.rotation, 0));
    auto* box = door->AddComponent<BoxCollider>();
    // The leaf is 0.1 narrower than the doorway, which leaves 0.05 free on each side: a width of
    // 1.6 gives a leaf of 1.5.
    box->SetSize({d.width - 0.1f, 1.2f, 0.12f});
    box->SetCenter({0, 0.6f, 0});
    // The mesh sits on a child because scaling the door itself would also stretch its collider,
    // whose size is already in world units. The child's position and scale repeat the collider's
    // centre and size; keep the two equal.
    GameObject* leaf = Child(*door, "Leaf", Layer::Door);
    leaf->transform()->SetLocalPosition({0, 0.6f, 0});
    leaf->transform()->SetLocalScale({d.width - 0.1f, 1.2f, 0.12f});
    auto* r = leaf->AddComponent<MeshRenderer>();
    r->mesh = UnitBox();
    r->SetSharedMaterial(Material::Lit(Color::Hex(0xC98A5A), "Door"));
    auto* dv = door->AddComponent<DoorView>();
    dv->_box = box;
    dv->_angleOffset = d.angleOffset;
    dv->_lerpFactor = d.lerpFactor;
    dv->_speedFading = d.speedFading;
    view->Doors.push_back(dv);
  }
  GameObject* coins = Child(*root, "Coins");
  for (const LevelCoinData& c : level.coins) {
    GameObject* coin = Child(*coins, "Coin");
    coin->transform()->SetLocalPosition({c.position.x, 0.6f, c.position.y});
    // Turned a quarter about x, the flat disc stands on its edge.
    coin->transform()->SetLocalRotation(Quat::Euler(90, 0, 0));
    auto* r = coin->AddComponent<MeshRenderer>();
    r->mesh = CoinMesh();
    r->SetSharedMaterial(Material::Lit(Color::White(), "Coin"));
    auto* cv = coin->AddComponent<CoinView>();
    cv->Value = c.value;
    view->Coins.push_back(cv);
  }
  GameObject* units = Child(*root, "Units");
  // Units are added in file order, so view->Units[0] is the seeker here as well.
  for (size_t i = 0; i < level.units.size(); ++i)
    view->Units.push_back(BuildUnit(*units, level.units[i], i));
  // These settings belong to the world and not to the level's objects, so they are set again with
  // each level.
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
  // Steps back 24 units from the origin against the view direction, so the camera looks straight
  // at the origin: at a pitch of 58 degrees it is about 20.4 up and 12.7 back.
  camObject->transform()->SetLocalPosition(Vec3{0, 0, 0} - pitch * Vec3::Forward() * 24.0f);
  VariantScreens screens = BuildScreens(world);
  // The follower lives on the camera's object, so it is filled in here, after BuildScreens, and
  // passed on to the GameView with the screens.
  screens.cameraFollower = camObject->AddComponent<CameraFollower>();

  GameObject* boot = world.CreateGameObject("GameStart");
  auto* view = boot->AddComponent<GameView>();
  view->menuHud = screens.menuHud;
  view->gameHud = screens.gameHud;
  view->unitsHolderHud = screens.unitsHolderHud;
  view->endGameHud = screens.endGameHud;
  view->cameraFollower = screens.cameraFollower;
  // The player's unit, drawn once more with each: a light figure where walls hide it, and a
  // thick dark rim wherever it shows (the floors are pale), so it stands out from the other
  // units, which have none, in either play.
  view->OutlineMaterials = {
      Material::HiddenSilhouette(Color{0.42f, 0.78f, 1.0f, 0.6f}, 0.05f, "PlayerHidden"),
      Material::Outline(Color::Hex(0x2B2540), 0.07f, "PlayerOutline")};
  // The pools of cage markers and of the coin and footstep effects.
  GameObject* pools = world.CreateGameObject("Pools");
  // Each pool gets its own object with an "Idle" child, and the factory receives both transforms.
  // They are made under "Pools", outside any level's root.
  auto makePool = [&](const char* name, Template t, int count) {
    GameObject* go = world.CreateGameObject(name, pools->transform());
    GameObject* storage = world.CreateGameObject("Idle", go->transform());
    return go->AddComponent<core::ComponentPoolFactory>(std::move(t), count, go->transform(),
                                                        storage->transform());
  };
  view->CagesPool = makePool(
      "CagesPool",
      Template{
          "Cage",
          [](GameObject& root) {
            // Built when the first cage is made and shared by the rest, so further cages cost only
            // a renderer.
            static const std::shared_ptr<Mesh> bars = [] {
              MeshBuilder b;
              const Color c = Color::Hex(0x8A8FA8);
              // Eight bars at 45 degree steps on a circle of radius 0.55: i = 2 gives a quarter
              // turn and the position (0.55, 0, 0). With their radius of 0.04 they reach 0.59,
              // just within the 0.6 of the lid and base.
              for (int i = 0; i < 8; ++i) {
                float a = 2 * kPi * i / 8.0f;
                b.AddCylinder({std::sin(a) * 0.55f, 0, std::cos(a) * 0.55f}, 0.04f, 1.6f, c, c, 8);
              }
              b.AddCylinder({0, 1.6f, 0}, 0.6f, 0.08f, c, c, 20);
              b.AddCylinder({0, 0, 0}, 0.6f, 0.05f, c, c, 20);
              return b.Build("Cage");
            }();
            auto* r = root.AddComponent<MeshRenderer>();
            r->mesh = bars;
            r->SetSharedMaterial(Material::Lit(Color::White(), "Cage"));
          }},
      4);
  auto effect = [](const char* name, Color a, Color b, int count, float speed) {
    // The lambda is stored in the template and runs after effect has returned, so it captures its
    // values by copy; references to the parameters would dangle.
    return Template{name, [a, b, count, speed](GameObject& root) {
                      auto* ps = root.AddComponent<ParticleSystem>();
                      // An instance waits in its pool until it is told to play, then runs once.
                      ps->looping = false;
                      ps->playOnAwake = false;
                      ps->duration = 0.3f;
                      // With no steady rate, all particles come from the single burst at time 0:
                      // 14 for sparks, 6 for steps.
                      ps->rateOverTime = 0;
                      ps->bursts = {{0.0f, count}};
                      ps->startLifetime = {0.35f, 0.6f};
                      ps->startSpeed = {speed * 0.5f, speed};
                      ps->startSize = {0.12f, 0.25f};
                      ps->startColor = ColorRange(a, b);
                      // Particles already in the air stay where they were emitted if the pooled
                      // object is moved.
                      ps->simulationSpace = ParticleSimulationSpace::World;
                      root.AddComponent<ParticleSystemRenderer>()->SetSharedMaterial(
                          ParticleSystemRenderer::DefaultMaterial());
                    }};
  };
  view->SparksEffectPool = makePool(
      "SparksPool", effect("Sparks", Color::Hex(0xFFE27A), Color::Hex(0xFFB300), 14, 3.5f), 3);
  view->StepsEffectPool = makePool(
      "StepsPool", effect("Steps", Color::Hex(0xFFFFFF), Color::Hex(0xD9D2C5), 6, 0.8f), 6);
  // Added once the GameView beside it has its screens, materials and pools, so it never meets a
  // half-wired view.
  boot->AddComponent<GameStartBehaviour>();
  // The shipped game's ad scheduler and analytics, for the interstitial between plays.
  world.CreateGameObject("AdManager")->AddComponent<services::AdManager>();
  world.CreateGameObject("TrackerController")->AddComponent<services::TrackerController>();
}

// Gathers faults over all files instead of stopping at the first. An empty list of files means the
// shipped ones, and an empty result means nothing was found.
std::vector<std::string> CheckLevels(const std::vector<std::string>& files) {
  std::vector<std::string> faults;
  for (const std::string& file : files.empty() ? VariantLevelFile::ShippedFiles() : files) {
    std::string label = std::filesystem::path(file).filename().string();
    VariantLevelParse parsed = VariantLevelFile::Load(file);
    // After an error the data is the fallback room, and testing that would say nothing about the
    // file.
    if (!parsed.ok()) {
      faults.insert(faults.end(), parsed.errors.begin(), parsed.errors.end());
      continue;
    }
    const VariantLevelData& level = parsed.data;
    for (std::string& f : VariantLevelFile::CheckPlacement(level, label))
      faults.push_back(std::move(f));
    // Bakes directly, without the cache, from the same input and settings as BuildLevel.
    NavBuildResult baked = NavMeshBuilder::Build(NavInput(level), NavSettings());
    if (!baked.ok()) {
      faults.push_back(label + ": the navigation surface cannot be baked: " + baked.error);
      // Without a surface there are no paths to test, but placement faults found above are already
      // in the list.
      continue;
    }
    // Made anew for each file, so one level's surface cannot help to connect another's.
    NavMeshWorld nav;
    nav.AddData(*baked.data);
    // units[0] exists: a level that parsed without errors has at least kMinUnits units.
    Vec3 start{level.units[0].position.x, 0, level.units[0].position.y};
    auto reachable = [&](Vec2 p, const std::string& what) {
      NavPath path;
      // A path that ends short of its goal counts as a fault too. Doors are not obstacles in
      // NavInput, so a place behind a door is reachable.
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

// The boot scene is number 0 and the levels follow from 1 in list order. Files are not opened
// here, so a damaged one shows only when its scene is built. The boot scene's name is returned to
// the caller.
std::string RegisterVariantScenes(World& world, std::vector<std::string> levelFiles) {
  if (levelFiles.empty()) levelFiles = VariantLevelFile::ShippedFiles();
  const std::string boot = "VariantBoot";
  world.RegisterScene({0, boot, [](World& w) { BuildBoot(w); }});
  int index = 1;
  for (const std::string& file : levelFiles) {
    std::string name = std::filesystem::path(file).stem().string();
    // file and name are captured by copy because the builder runs after this loop has ended.
    world.RegisterScene({index++, name, [file, name](World& w) {
                           std::string text;
                           // The text is read here and not through Load because BuildLevel needs
                           // it for the navigation cache.
                           VariantLevelParse parsed =
                               ReadFileLimited(file, VariantLevelFile::kMaxBytes, text)
                                   ? VariantLevelFile::Parse(text, name + ".json")
                                   : VariantLevelFile::Load(file);  // says why it cannot be read
                           for (const std::string& e : parsed.errors)
                             Log::Warning(e + " (playing a plain room instead)");
                           for (const std::string& warning : parsed.warnings) Log::Warning(warning);
                           // A damaged file's room is baked under its own key.
                           std::string key = parsed.ok() ? name : name + "#fallback";
                           // The fallback room does not come from the file's text, so the key
                           // stands in as its source.
                           BuildLevel(w, parsed.data, key, parsed.ok() ? text : key);
                         }});
  }
  return boot;
}

}  // namespace cubby::variant
