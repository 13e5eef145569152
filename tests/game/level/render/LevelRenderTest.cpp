// Level templates as drawn through a real GL ES context and read back: the floor's tiles, and the
// walls merged into one mesh against each wall drawn on its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/level/LevelBuilder.h"
#include "game/level/LevelController.h"
#include "tests/engine/render/RenderTestContext.h"

namespace cubby::game {
namespace {

using test::Describe;
using test::Device;

constexpr int kShot = 256;

class LevelRenderTest : public ::testing::Test {
 protected:
  GameObject* Build(LevelData d) {
    data = std::make_shared<const LevelData>(std::move(d));
    return world.Instantiate(LevelBuilder::MakeTemplate(data));
  }

  // A camera straight above the origin at height, seeing `half` metres each side.
  Camera* Above(float height, float half, LayerMask mask) {
    GameObject* top = world.CreateGameObject("Top");
    top->transform()->SetPositionAndRotation({0, height, 0}, Quat::Euler(90, 0, 0));
    Camera* camera = top->AddComponent<Camera>();
    camera->fieldOfView = 2.0f * std::atan(half / height) * kRad2Deg;
    camera->cullingMask = mask;
    camera->backgroundColor = Color::Black();
    camera->targetTexture = RenderTexture::Create(kShot, kShot, 24, RenderTextureFormat::ARGB32);
    return camera;
  }

  // Renders camera alone (the device's counters then hold this render only) and reads it back.
  Image Shoot(Camera& camera) {
    Device()->BeginFrame(0);
    RenderSystem::Of(world).RenderCamera(camera);
    Device()->SetRenderTarget(camera.targetTexture);
    Image img = Device()->ReadPixels();
    Device()->SetRenderTarget(nullptr);
    return img;
  }

  static Color At(const Image& img, const Camera& camera, Vec3 p) {
    Vec3 v = camera.WorldToViewportPoint(p);
    return img.GetPixel(static_cast<int>(v.x * img.width), static_cast<int>(v.y * img.height));
  }

  World world;
  std::shared_ptr<const LevelData> data;
};

// An 8 m floor has 4 x 4 tiles of 2 m; the tiles alternate between the floor colour and a shade
// 241/255 of it, starting light at the -x, -z corner, and the floor is one box with nothing drawn
// over its top face.
TEST_F(LevelRenderTest, TheFloorTopShowsItsTilesWithNoSurfaceOverIt) {
  REQUIRE_DEVICE();
  LevelData d = LevelData::Fallback();
  d.walls.clear();
  d.floorSize = {8, 8};
  d.floorColor = Color{0.6f, 0.5f, 0.4f, 1};
  GameObject* root = Build(d);
  auto* floor = root->transform()->Find("Floor")->gameObject()->GetComponent<MeshRenderer>();
  ASSERT_NE(floor, nullptr);
  ASSERT_TRUE(floor->mesh);
  EXPECT_LE(floor->mesh->bounds().max.y, 0.5f) << "a surface sits above the floor box's top face";
  EXPECT_EQ(floor->mesh->vertexCount(), 24u) << "the floor is one box";

  Camera* camera = Above(10, 3.8f, Layers::MaskOf(Layer::Floor));
  Image img = Shoot(*camera);
  Color light{}, dark{};
  bool haveLight = false, haveDark = false;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      Vec3 centre{-3.0f + 2.0f * i, 0, -3.0f + 2.0f * j};
      Color c = At(img, *camera, centre);
      bool isDark = ((i + j) & 1) != 0;
      Color& first = isDark ? dark : light;
      bool& have = isDark ? haveDark : haveLight;
      if (!have) first = c, have = true;
      EXPECT_TRUE(test::Near(c, first, 2.5f / 255.0f))
          << "tile " << i << "," << j << ": " << Describe(c) << " vs " << Describe(first);
    }
  ASSERT_GT(light.r, 0.2f) << "the floor is not drawn: " << Describe(light);
  EXPECT_GT(light.r, light.g);
  EXPECT_GT(light.g, light.b);
  const float shade = 241.0f / 255.0f;
  for (auto [l, k] : {std::pair{light.r, dark.r}, {light.g, dark.g}, {light.b, dark.b}})
    EXPECT_NEAR(k, l * shade, 2.5f / 255.0f)
        << "light " << Describe(light) << ", dark " << Describe(dark);
}

// A level of border walls, turned inner walls and a door seen at a slant (sides and tops in view):
// the merged walls draw the picture that one renderer per wall draws, in one draw call.
TEST_F(LevelRenderTest, MergedWallsDrawWhatOneRendererPerWallDraws) {
  REQUIRE_DEVICE();
  LevelData d = LevelData::Fallback();
  d.wallColor = Color{0.55f, 0.6f, 0.9f, 1};
  d.walls.push_back({{-2, 0.75f, 1}, {4, 1.5f, 0.3f}, 30});
  d.walls.push_back({{3, 1.0f, -2}, {0.4f, 2, 5}, -20});
  d.walls.push_back({{0, 0.5f, -5}, {2, 1, 2}, 0});
  d.doors = {{{{1, 1, 3}, {1.2f, 2, 0.1f}, 90}, false}};
  GameObject* root = Build(d);
  GameObject* top = world.CreateGameObject("Slant");
  top->transform()->SetPositionAndRotation({0, 14, -14}, Quat::Euler(45, 0, 0));
  Camera* camera = top->AddComponent<Camera>();
  camera->fieldOfView = 50;
  camera->backgroundColor = Color::Black();
  camera->targetTexture = RenderTexture::Create(kShot, kShot, 24, RenderTextureFormat::ARGB32);

  Image merged = Shoot(*camera);
  const int mergedDraws = Device()->stats().drawCalls;

  // The same walls, each drawn by a renderer of its own with the door's unit box.
  Transform* walls = root->transform()->Find("Walls");
  auto* door = root->transform()->Find("Doors/Door")->gameObject()->GetComponent<MeshRenderer>();
  ASSERT_NE(door, nullptr);
  walls->gameObject()->GetComponent<MeshRenderer>()->SetEnabled(false);
  for (int i = 0; i < walls->childCount(); ++i) {
    auto* r = walls->GetChild(i)->gameObject()->AddComponent<MeshRenderer>();
    r->mesh = door->mesh;
    r->SetSharedMaterial(root->GetComponent<LevelController>()->materialWall);
  }
  Image apart = Shoot(*camera);
  const int apartDraws = Device()->stats().drawCalls;

  EXPECT_EQ(apartDraws - mergedDraws, static_cast<int>(d.walls.size()) - 1)
      << "seven walls in one draw call instead of seven";
  ASSERT_EQ(merged.pixels.size(), apart.pixels.size());
  int wallPixels = 0, differing = 0, largest = 0;
  for (size_t i = 0; i < merged.pixels.size(); i += 4) {
    int diff = 0;
    for (size_t c = 0; c < 3; ++c)
      diff = std::max(diff, std::abs(int(merged.pixels[i + c]) - int(apart.pixels[i + c])));
    largest = std::max(largest, diff);
    if (diff > 0) ++differing;
    Color px{merged.pixels[i] / 255.0f, merged.pixels[i + 1] / 255.0f,
             merged.pixels[i + 2] / 255.0f};
    if (px.b > px.r + 0.1f) ++wallPixels;
  }
  EXPECT_GT(wallPixels, kShot * kShot / 20) << "the walls are in the picture";
  EXPECT_LE(largest, 2) << "the largest channel difference";
  EXPECT_LE(differing, kShot * kShot / 500) << "pixels that differ at all";
}

}  // namespace
}  // namespace cubby::game
