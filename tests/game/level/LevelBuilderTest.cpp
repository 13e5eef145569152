// Level templates: the object tree a level instance is made of.
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"
#include "game/level/CoinMarker.h"
#include "game/level/DoorMarker.h"
#include "game/level/HidePositionManager.h"
#include "game/level/LevelBuilder.h"
#include "game/level/LevelController.h"
#include "game/level/PuddleMarker.h"

namespace cubby::game {
namespace {

// Turns one set of level data into a live object tree and compares the tree with the data field by
// field. Sample starts from the fallback room and gives the fields under test values that are easy
// to recognise. It replaces the doors, hide points, coins and puddles but appends its wall, so the
// wall checks depend on the fallback having four walls of its own. Both tests instantiate a
// template in a World of their own, and the second does it twice to see what instances share and
// what they do not.
LevelData Sample() {
  LevelData d = LevelData::Fallback();
  d.name = "Sample";
  d.walls.push_back({{2, 0.5f, 3}, {1, 1, 2}, 30});
  // The inner braces are the door's box (centre, size, 90 degrees) and the false after them is its
  // passable flag.
  d.doors = {{{{0, 1, 1}, {1.2f, 2, 0.1f}, 90}, false}};
  d.hidePoints = {{1, 0, 2}, {-3, 0, 4}, {5, 0, -6}};
  d.coins = {{{1, 0.5f, 1}, 4}};
  d.puddles = {{{2, 0, 2}, {1.5f, 0.5f}, Color::Red()}};
  d.startCenter = {1, 0, -2};
  d.startRadius = 1.3f;
  d.duration = 45;
  d.minHiderSeekCount = 4;
  return d;
}

TEST(LevelBuilderTest, InstanceCarriesTheLevelTree) {
  World world;
  auto data = std::make_shared<const LevelData>(Sample());
  GameObject* root = world.Instantiate(LevelBuilder::MakeTemplate(data));
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->name(), "Sample");

  auto* level = root->GetComponent<LevelController>();
  ASSERT_NE(level, nullptr);
  EXPECT_FLOAT_EQ(level->duration, 45.0f);
  EXPECT_FLOAT_EQ(level->minHiderSeekCount, 4.0f);
  // Compares pointers: the instance refers to the very data object the template was made from, not
  // to an equal copy.
  EXPECT_EQ(level->data, data);
  ASSERT_TRUE(level->characterPoints);
  EXPECT_FLOAT_EQ(level->characterPoints->radius, 1.3f);
  // Index -1 asks for the centre of the start circle, here startCenter, instead of a point on its
  // edge.
  EXPECT_EQ(level->characterPoints->GetPosition(-1), (Vec3{1, 0, -2}));
  EXPECT_EQ(level->characterPoints->gameObject()->name(), "CharacterPoints");

  Transform* walls = root->transform()->Find("Walls");
  ASSERT_NE(walls, nullptr);
  // Four walls from the fallback plus the one Sample appends, which makes the sample wall child 4.
  ASSERT_EQ(walls->childCount(), 5);
  Transform* wall = walls->GetChild(4);
  EXPECT_EQ(wall->gameObject()->name(), "Wall");
  EXPECT_EQ(wall->gameObject()->layer(), Layer::Wall);
  EXPECT_EQ(wall->position(), (Vec3{2, 0.5f, 3}));
  // The wall's size is carried as the object's scale, so in the wall's own space its corners lie
  // at plus or minus 0.5 on each axis.
  EXPECT_EQ(wall->lossyScale(), (Vec3{1, 1, 2}));
  EXPECT_NEAR(wall->eulerAngles().y, 30.0f, 1e-3f);
  EXPECT_NE(wall->gameObject()->GetComponent<BoxCollider>(), nullptr);
  EXPECT_EQ(wall->gameObject()->GetComponent<MeshRenderer>(), nullptr)
      << "walls are drawn merged, by their parent";
  auto* wallRenderer = walls->gameObject()->GetComponent<MeshRenderer>();
  ASSERT_NE(wallRenderer, nullptr);
  EXPECT_EQ(walls->gameObject()->layer(), Layer::Wall);
  ASSERT_NE(level->materialWall, nullptr);
  EXPECT_EQ(wallRenderer->sharedMaterials().at(0), level->materialWall);
  ASSERT_TRUE(wallRenderer->mesh);
  // A box takes 24 vertices, four for each of its six faces so that faces share none; five walls
  // give 120.
  EXPECT_EQ(wallRenderer->mesh->vertexCount(), 5u * 24u) << "the five walls' boxes";
  // The mesh reaches the sample wall's far corner: (2, 0.5, 3) + 30 degrees of (0.5, 0.5, 1).
  const Vec3 corner = wall->TransformPoint({0.5f, 0.5f, 0.5f});
  bool found = false;
  // Mesh vertices are in the space of the Walls object while the corner is a world position. The
  // comparison holds only while Walls stands at the origin, unrotated and unscaled. The tolerance
  // absorbs rounding between the two ways of computing the corner.
  for (Vec3 v : wallRenderer->mesh->vertices()) found = found || (v - corner).Length() < 1e-4f;
  EXPECT_TRUE(found) << "no merged vertex at the wall's corner";
  auto* doorRenderer =
      root->transform()->Find("Doors/Door")->gameObject()->GetComponent<MeshRenderer>();
  ASSERT_NE(doorRenderer, nullptr) << "doors keep renderers of their own";
  // Doors use the same material object as the walls, so recolouring that material changes both.
  EXPECT_EQ(doorRenderer->sharedMaterials().at(0), level->materialWall);
  EXPECT_EQ(level->materialWall->color(), data->wallColor);
  ASSERT_NE(level->materialFloor, nullptr);
  EXPECT_EQ(level->materialFloor->color(), data->floorColor);

  Transform* door = root->transform()->Find("Doors/Door");
  ASSERT_NE(door, nullptr);
  EXPECT_EQ(door->gameObject()->layer(), Layer::Door);
  ASSERT_NE(door->gameObject()->GetComponent<DoorMarker>(), nullptr);
  EXPECT_FALSE(door->gameObject()->GetComponent<DoorMarker>()->passable);

  EXPECT_EQ(root->transform()->Find("Floor")->gameObject()->layer(), Layer::Floor);

  auto* hides = root->GetComponentInChildren<HidePositionManager>();
  ASSERT_NE(hides, nullptr);
  // Instantiating the level is enough to make its manager the current one; no tick is needed.
  EXPECT_EQ(HidePositionManager::current.Get(), hides);
  EXPECT_EQ(hides->positions, data->hidePoints);
  // With the manager at the origin, the hide points' local positions are also their world
  // positions.
  EXPECT_EQ(hides->transform()->position(), Vec3{});

  auto coins = root->GetComponentsInChildren<CoinMarker>();
  ASSERT_EQ(coins.size(), 1u);
  EXPECT_EQ(coins[0]->value, 4);
  EXPECT_EQ(coins[0]->gameObject()->name(), "Coin");
  EXPECT_EQ(coins[0]->transform()->position(), (Vec3{1, 0.5f, 1}));

  auto puddles = root->GetComponentsInChildren<PuddleMarker>();
  ASSERT_EQ(puddles.size(), 1u);
  EXPECT_EQ(puddles[0]->gameObject()->name(), "Puddle");
  EXPECT_EQ(puddles[0]->size, (Vec2{1.5f, 0.5f}));
  EXPECT_EQ(puddles[0]->color, Color::Red());
}

TEST(LevelBuilderTest, EachInstanceIsFreshAndTheNewestHidePointsAreCurrent) {
  World world;
  Template t = LevelBuilder::MakeTemplate(std::make_shared<const LevelData>(Sample()));
  GameObject* a = world.Instantiate(t);
  GameObject* b = world.Instantiate(t);
  // Different pointers show that the instances do not share their coin objects.
  EXPECT_NE(a->GetComponentInChildren<CoinMarker>(), b->GetComponentInChildren<CoinMarker>());
  EXPECT_EQ(HidePositionManager::current.Get(), b->GetComponentInChildren<HidePositionManager>());
  world.DestroyImmediate(b);
  // The first instance still exists, yet current does not fall back to its manager. Code that
  // reads current has to expect it to be empty after a level is destroyed.
  EXPECT_FALSE(HidePositionManager::current) << "the destroyed manager reads as gone";
}

}  // namespace
}  // namespace cubby::game
