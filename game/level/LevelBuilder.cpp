// LevelBuilder: the scene-object tree of a level.
#include "game/level/LevelBuilder.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"
#include "game/level/CharacterPoints.h"
#include "game/level/CoinMarker.h"
#include "game/level/DoorMarker.h"
#include "game/level/HidePositionManager.h"
#include "game/level/LevelController.h"
#include "game/level/PuddleMarker.h"

#include <cassert>

namespace cubby::game {
namespace {

constexpr float kFloorThickness = 0.1f;

GameObject* Child(GameObject& parent, const char* name, int layer = Layer::Default) {
  GameObject* go = parent.world().CreateGameObject(name, parent.transform());
  go->SetLayer(layer);
  return go;
}

GameObject* BoxObject(GameObject& parent, const char* name, int layer, const LevelBox& box) {
  GameObject* go = Child(parent, name, layer);
  Transform* t = go->transform();
  t->SetLocalPosition(box.center);
  t->SetLocalRotation(Quat::Euler(0.0f, box.rotationY, 0.0f));
  t->SetLocalScale(box.size);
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

  GameObject* floor = Child(root, "Floor", Layer::Floor);
  floor->transform()->SetLocalPosition({0, -kFloorThickness / 2, 0});
  floor->transform()->SetLocalScale({d.floorSize.x, kFloorThickness, d.floorSize.y});

  GameObject* walls = Child(root, "Walls");
  for (const LevelBox& box : d.walls) BoxObject(*walls, "Wall", Layer::Wall, box);

  GameObject* doors = Child(root, "Doors");
  for (const LevelDoor& door : d.doors)
    BoxObject(*doors, "Door", Layer::Door, door.box)->AddComponent<DoorMarker>()->passable =
        door.passable;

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
  }

  GameObject* puddles = Child(root, "Puddles");
  for (const LevelPuddle& p : d.puddles) {
    GameObject* puddle = Child(*puddles, "Puddle");
    puddle->transform()->SetLocalPosition(p.position);
    puddle->transform()->SetLocalScale({p.size.x, 1.0f, p.size.y});
    auto* marker = puddle->AddComponent<PuddleMarker>();
    marker->size = p.size;
    marker->color = p.color;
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
