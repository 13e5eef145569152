// LevelBuilder: the scene-object tree of a level.
#include "game/level/LevelBuilder.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>

#include "effects/paint/PaintRigs.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"
#include "game/level/CharacterPoints.h"
#include "game/level/CoinController.h"
#include "game/level/CoinMarker.h"
#include "game/level/DoorMarker.h"
#include "game/level/HidePositionManager.h"
#include "game/level/LevelController.h"
#include "game/level/PuddleMarker.h"
#include "game/models/PropModels.h"

namespace cubby::game {
namespace {

constexpr float kFloorThickness = 0.1f;

GameObject* Child(GameObject& parent, const char* name, int layer = Layer::Default) {
  GameObject* go = parent.world().CreateGameObject(name, parent.transform());
  go->SetLayer(layer);
  return go;
}

// A white unit cube centred on the origin: boxes are scaled to their size and tinted by their
// material, so one mesh serves every wall, door and the floor.
std::shared_ptr<Mesh> UnitBox() {
  static const std::shared_ptr<Mesh> mesh = [] {
    MeshBuilder b;
    b.AddBox({0, 0, 0}, {1, 1, 1}, Color::Hex(0xd8d8d8), Color::White(), Color::Hex(0x9a9a9a));
    return b.Build("LevelBox");
  }();
  return mesh;
}

// A solid, visible box: a unit collider and the unit mesh, both scaled by the object.
void MakeSolid(GameObject& go, const std::shared_ptr<Material>& material) {
  go.AddComponent<BoxCollider>();
  auto* renderer = go.AddComponent<MeshRenderer>();
  renderer->mesh = UnitBox();
  renderer->SetSharedMaterial(material);
}

// The floor is the unit box in a material that tiles its top face: a soft two-tone pattern of
// about kFloorTile metres a tile, tinted by the floor colour. The pattern comes from the top face's
// texture coordinates (0..1 across the floor in x and z), so the floor is shaded once, with no
// second surface drawn over it.
constexpr float kFloorTile = 2.0f;
constexpr float kFloorDarkTile = 241.0f / 255.0f;  // the darker tiles' shade of the floor colour

const char* const kFloorFragment = R"(
uniform vec4 _Tiles;  // tiles across x and z, the darker tiles' shade
void main() {
  vec4 base = v_color * _Color * texture(_MainTex, v_uv);
  vec3 n = normalize(v_normal);
  if (n.y > 0.5) {
    vec2 tiles = max(_Tiles.xy, vec2(1.0));
    vec2 tile = min(floor(v_uv * tiles), tiles - 1.0);
    if (mod(tile.x + tile.y, 2.0) >= 1.0) base.rgb *= _Tiles.z;
  }
  // The distance per fragment: across one quad the size of the floor, a distance interpolated from
  // its four corners would bend the fog.
  o_color = vec4(CubbyFog(CubbyLight(base.rgb, n, v_world), length(v_world - u_cameraPos)), base.a);
}
)";

std::shared_ptr<Shader> FloorShader() {
  static const std::shared_ptr<Shader> shader = [] {
    auto s = Shader::Register("Game/LevelFloor", Shader::StandardVertexBody(),
                              std::string(Shader::LitFragmentLibrary()) + kFloorFragment);
    if (s) {
      s->SetTag("RenderType", "Opaque");
      s->SetDefault("_Color", Vec4{1, 1, 1, 1});
      s->SetDefault("_Tiles", Vec4{1, 1, 1, 0});
    }
    return s;
  }();
  return shader;
}

std::shared_ptr<Material> FloorMaterial(Vec2 size, Color color) {
  auto material = Material::Create(FloorShader(), "Floor");
  material->SetColor(color);
  auto tiles = [](float metres) {
    return static_cast<float>(
        std::clamp(static_cast<int>(std::lround(metres / kFloorTile)), 1, 64));
  };
  material->SetVector("_Tiles", {tiles(size.x), tiles(size.y), kFloorDarkTile, 0});
  return material;
}

// The puddles' one material, tinted per puddle; the mesh's rim is a shade darker than its middle.
constexpr Color kPuddleShade = Color{0.88f, 0.88f, 0.88f, 1.0f};
std::shared_ptr<Material> PuddleMaterial() {
  static const std::shared_ptr<Material> material = Material::Lit(Color::White(), "Puddle");
  return material;
}

// Places a box object: position = centre, turned about y, scale = size.
void Place(GameObject& go, const LevelBox& box) {
  Transform* t = go.transform();
  t->SetLocalPosition(box.center);
  t->SetLocalRotation(Quat::Euler(0.0f, box.rotationY, 0.0f));
  t->SetLocalScale(box.size);
}

GameObject* BoxObject(GameObject& parent, const char* name, int layer, const LevelBox& box,
                      const std::shared_ptr<Material>& material) {
  GameObject* go = Child(parent, name, layer);
  Place(*go, box);
  MakeSolid(*go, material);
  return go;
}

void Build(GameObject& root, const std::shared_ptr<const LevelData>& data,
           const std::shared_ptr<const NavMeshData>& navigationData) {
  const LevelData& d = *data;
  auto* controller = root.AddComponent<LevelController>();
  controller->duration = d.duration;
  controller->minHiderSeekCount = d.minHiderSeekCount;
  controller->data = data;
  controller->navigationData = navigationData;
  controller->materialWall = Material::Lit(d.wallColor, "Wall");
  controller->materialFloor = FloorMaterial(d.floorSize, d.floorColor);

  GameObject* floor = Child(root, "Floor", Layer::Floor);
  floor->transform()->SetLocalPosition({0, -kFloorThickness / 2, 0});
  floor->transform()->SetLocalScale({d.floorSize.x, kFloorThickness, d.floorSize.y});
  MakeSolid(*floor, controller->materialFloor);

  // Walls never move and share one material: each keeps its object and collider, and all of them
  // are drawn as one mesh on "Walls" (at the root's origin, so wall placements are its local
  // space), one draw call however many walls the level has.
  GameObject* walls = Child(root, "Walls", Layer::Wall);
  MeshBuilder wallMesh;
  for (const LevelBox& box : d.walls) {
    GameObject* wall = Child(*walls, "Wall", Layer::Wall);
    Place(*wall, box);
    wall->AddComponent<BoxCollider>();
    wallMesh.SetTransform(Mat4::TRS(box.center, Quat::Euler(0.0f, box.rotationY, 0.0f), box.size));
    wallMesh.AddMesh(*UnitBox());
  }
  if (wallMesh.vertexCount() > 0) {
    auto* renderer = walls->AddComponent<MeshRenderer>();
    renderer->mesh = wallMesh.Build("LevelWalls");
    renderer->SetSharedMaterial(controller->materialWall);
  }

  GameObject* doors = Child(root, "Doors");
  for (const LevelDoor& door : d.doors)
    BoxObject(*doors, "Door", Layer::Door, door.box, controller->materialWall)
        ->AddComponent<DoorMarker>()
        ->passable = door.passable;

  GameObject* start = Child(root, "CharacterPoints");
  start->transform()->SetLocalPosition(d.startCenter);
  auto* points = start->AddComponent<CharacterPoints>();
  points->radius = d.startRadius;
  controller->characterPoints = points;

  // The hide-point manager reads its children's local positions as world positions, so it stays
  // at the origin of a root that is itself at the origin.
  GameObject* hides = Child(root, "HidePositions");
  for (const Vec3& p : d.hidePoints) Child(*hides, "HidePoint")->transform()->SetLocalPosition(p);
  hides->AddComponent<HidePositionManager>();

  GameObject* coins = Child(root, "Coins");
  for (const LevelCoin& c : d.coins) {
    GameObject* coin = Child(*coins, "Coin");
    coin->transform()->SetLocalPosition(c.position);
    coin->AddComponent<CoinMarker>()->value = c.value;
    CoinController::Build(*coin, c.value);
  }

  GameObject* puddles = Child(root, "Puddles");
  uint32_t seed = 1;
  for (const LevelPuddle& p : d.puddles) {
    GameObject* puddle = Child(*puddles, "Puddle");
    puddle->transform()->SetLocalPosition(p.position);
    puddle->transform()->SetLocalScale({p.size.x, 1.0f, p.size.y});
    auto* marker = puddle->AddComponent<PuddleMarker>();
    marker->size = p.size;
    marker->color = p.color;
    // A unit blob stretched to the puddle's extent by the object's scale, white so the shared
    // material takes each puddle's colour from PaintPuddle's per-renderer "_Color".
    auto* surface = puddle->AddComponent<MeshRenderer>();
    surface->mesh = PropModels::Puddle(0.5f, kPuddleShade, seed++);
    surface->SetSharedMaterial(PuddleMaterial());
    effects::AddPaintPuddle(*puddle, surface, p.color);
  }
}

}  // namespace

Template LevelBuilder::MakeTemplate(std::shared_ptr<const LevelData> data,
                                    std::shared_ptr<const NavMeshData> navigationData) {
  assert(data && "LevelBuilder::MakeTemplate needs the parsed level (LevelFile::Load)");
  if (!data) data = std::make_shared<const LevelData>(LevelData::Fallback());
  std::string name = data->name;
  return Template{std::move(name),
                  [data, navigationData](GameObject& root) { Build(root, data, navigationData); }};
}

}  // namespace cubby::game
