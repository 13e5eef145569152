// View-volume culling: world boxes of meshes, which draw items a camera skips, that the picture
// does not change, and the bounds cache of mesh renderers.
#include <gtest/gtest.h>

#include "RenderTestContext.h"
#include "engine/render/Camera.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace cubby {
namespace {

using test::Describe;
using test::Device;
using test::Near;
using test::Unlit;

std::shared_ptr<Mesh> Cube(float size = 1.0f) {
  MeshBuilder b;
  b.AddBox({0, 0, 0}, {size, size, size}, Color::White());
  return b.Build("cube");
}

bool Same(const Bounds& a, const Bounds& b, float eps = 1e-4f) {
  auto near = [eps](Vec3 p, Vec3 q) {
    return std::fabs(p.x - q.x) <= eps && std::fabs(p.y - q.y) <= eps &&
           std::fabs(p.z - q.z) <= eps;
  };
  return near(a.min, b.min) && near(a.max, b.max);
}

TEST(Culling, AWorldBoxHoldsTheMovedCornersAndNoMore) {
  const Bounds unit{{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}};
  struct Case {
    const char* what;
    Mat4 m;
    Bounds expected;
  } cases[] = {
      {"identity", Mat4::Identity(), unit},
      {"moved", Mat4::Translate({3, -1, 2}), {{2.5f, -1.5f, 1.5f}, {3.5f, -0.5f, 2.5f}}},
      {"scaled", Mat4::Scale({4, 1, 0.5f}), {{-2, -0.5f, -0.25f}, {2, 0.5f, 0.25f}}},
      {"mirrored", Mat4::Scale({-2, 1, 1}), {{-1, -0.5f, -0.5f}, {1, 0.5f, 0.5f}}},
      // Turned 45 degrees about y the square's corners reach sqrt(0.5) along x and z.
      {"turned",
       Mat4::TRS({1, 0, 0}, Quat::Euler(0, 45, 0), Vec3::One()),
       {{1 - 0.70711f, -0.5f, -0.70711f}, {1 + 0.70711f, 0.5f, 0.70711f}}},
  };
  for (const Case& c : cases) {
    Bounds b = unit.Transformed(c.m);
    EXPECT_TRUE(Same(b, c.expected))
        << c.what << ": " << b.min.x << "," << b.min.y << "," << b.min.z << " .. " << b.max.x << ","
        << b.max.y << "," << b.max.z;
  }
}

// A camera at the origin looking along +z (60 degrees, square, near 0.3, far 50) and boxes of 1 m
// around it: the volume's side planes are 30 degrees off the axis.
TEST(Culling, TheViewVolumeKeepsBoxesThatTouchItAndDropsTheOthers) {
  RenderCamera cam;
  cam.aspect = 1;
  cam.farClip = 50;
  Frustum f = Frustum::FromViewProjection(cam.ProjectionMatrix() * cam.WorldToCameraMatrix());
  struct Case {
    const char* what;
    Vec3 centre;
    bool inside;
  } cases[] = {
      {"straight ahead", {0, 0, 5}, true},           {"behind the camera", {0, 0, -5}, false},
      {"beside the camera", {3, 0, 0}, false},       {"off the left side", {-5, 0, 5}, false},
      {"off the right side", {5, 0, 5}, false},      {"above the top", {0, 5, 5}, false},
      {"below the bottom", {0, -5, 5}, false},       {"beyond the far plane", {0, 0, 52}, false},
      {"across the far plane", {0, 0, 50.2f}, true}, {"across the left side", {-3.2f, 0, 5}, true},
      {"around the camera", {0, 0, 0}, true},
  };
  for (const Case& c : cases) {
    Bounds b{c.centre - Vec3{0.5f, 0.5f, 0.5f}, c.centre + Vec3{0.5f, 0.5f, 0.5f}};
    EXPECT_EQ(f.Intersects(b), c.inside) << c.what;
  }
}

// A row of cubes across a camera's view, several of them wholly outside it and two across its
// edges: drawn as bounded items the outside ones cost no draw call, and the picture is the same
// pixel for pixel as when every item is drawn.
TEST(Culling, SkippedItemsLeaveThePictureAsItWas) {
  REQUIRE_DEVICE();
  auto mesh = Cube();
  std::vector<std::shared_ptr<Material>> materials[] = {
      {Unlit(Color::Red())}, {Unlit(Color::Green())}, {Unlit(Color::Blue())}};
  RenderCamera cam;
  cam.aspect = 1;
  cam.backgroundColor = Color::Black();
  cam.targetTexture = RenderTexture::Create(64, 64, 24, RenderTextureFormat::ARGB32);
  // At 5 m the view reaches tan(30) * 5 = 2.89 m to each side: x = -3 and 3 straddle the edges.
  std::vector<Mat4> models;
  for (float x : {-12.0f, -6.0f, -3.0f, -1.0f, 0.5f, 2.0f, 3.0f, 7.0f, 20.0f})
    models.push_back(Mat4::Translate({x, 0, 5}));
  models.push_back(Mat4::Translate({0, 0, -5}));  // behind the camera
  auto shoot = [&](bool bounded, RenderStats& stats) {
    std::vector<DrawItem> items;
    for (size_t i = 0; i < models.size(); ++i) {
      DrawItem item{mesh.get(), models[i], materials[i % 3], nullptr, Layer::Default};
      item.bounded = bounded;
      item.bounds = mesh->bounds().Transformed(models[i]);
      items.push_back(item);
    }
    Device()->BeginFrame(0);
    Device()->Render(cam, items, {});
    stats = Device()->stats();
    Device()->SetRenderTarget(cam.targetTexture);
    Image img = Device()->ReadPixels();
    Device()->SetRenderTarget(nullptr);
    return img;
  };
  RenderStats all, culled;
  Image reference = shoot(false, all);
  Image picture = shoot(true, culled);
  EXPECT_EQ(all.drawCalls, 10);
  EXPECT_EQ(culled.drawCalls, 5) << "the five cubes that touch the view";
  EXPECT_EQ(culled.outsideFrustum, 5);
  EXPECT_EQ(picture.pixels, reference.pixels);
  // The cubes across the edges show at the picture's sides.
  EXPECT_FALSE(Near(picture.GetPixel(0, 32), Color::Black())) << Describe(picture.GetPixel(0, 32));
  EXPECT_FALSE(Near(picture.GetPixel(63, 32), Color::Black()));
}

// A ball just past the left edge of the view whose outline reaches into it: the outline widens the
// box the camera tests, so the rim still shows at the picture's edge.
TEST(Culling, AnOutlineThatReachesIntoTheViewKeepsItsObjectDrawn) {
  REQUIRE_DEVICE();
  MeshBuilder b;
  b.AddEllipsoid({0, 0, 0}, {1, 1, 1}, Color::White(), 24, 32);
  auto ball = b.Build("ball");
  std::vector<std::shared_ptr<Material>> materials{Unlit(Color::Red()),
                                                   Material::Outline(Color::Blue(), 0.7f)};
  RenderCamera cam;
  cam.aspect = 1;
  cam.backgroundColor = Color::Black();
  cam.targetTexture = RenderTexture::Create(64, 64, 24, RenderTextureFormat::ARGB32);
  // The ball's surface is 0.5 m outside the view's left plane and its box wholly outside it; the
  // outline reaches 0.2 m into the view.
  Mat4 model = Mat4::Translate({-5.2f, 0, 6});
  DrawItem item{ball.get(), model, materials, nullptr, Layer::Default};
  item.bounded = true;
  item.bounds = ball->bounds().Transformed(model);
  Device()->BeginFrame(0);
  Device()->Render(cam, std::span<const DrawItem>(&item, 1), {});
  EXPECT_EQ(Device()->stats().outsideFrustum, 0);
  EXPECT_EQ(Device()->stats().drawCalls, 2);
  Device()->SetRenderTarget(cam.targetTexture);
  Color edge = Device()->ReadPixels().GetPixel(0, 32);
  Device()->SetRenderTarget(nullptr);
  EXPECT_TRUE(Near(edge, Color::Blue())) << Describe(edge);
}

// Mesh renderers and character parts in a world with two cameras looking opposite ways: each
// camera draws only what is in front of it, a renderer moved out of view stops being drawn, and a
// renderer's world box is computed again only when its transform changes.
TEST(Culling, EachCameraOfAWorldDrawsOnlyTheRenderersItSees) {
  REQUIRE_DEVICE();
  World world;
  auto camera = [&](const char* name, float yaw, Color background) {
    GameObject* go = world.CreateGameObject(name);
    go->transform()->SetRotation(Quat::Euler(0, yaw, 0));
    Camera* c = go->AddComponent<Camera>();
    c->aspect = 1;
    c->backgroundColor = background;
    c->targetTexture = RenderTexture::Create(32, 32, 16, RenderTextureFormat::ARGB32);
    return c;
  };
  Camera* ahead = camera("Ahead", 0, Color::Black());
  Camera* back = camera("Back", 180, Color::Black());
  GameObject* cubeObject = world.CreateGameObject("Cube");
  cubeObject->transform()->SetPosition({0, 0, 5});
  auto* cube = cubeObject->AddComponent<MeshRenderer>();
  cube->mesh = Cube();
  cube->SetSharedMaterial(Unlit(Color::Green()));
  GameObject* figure = world.CreateGameObject("Figure");
  figure->transform()->SetPosition({0, 0, -5});
  auto* character = figure->AddComponent<CharacterRenderer>();
  CharacterModel model;
  model.parts.push_back({"body", Cube(0.8f), Mat4::Identity()});
  model.parts.push_back({"hat", Cube(0.3f), Mat4::Translate({0, 0.6f, 0})});
  character->SetModel(model);
  character->SetSharedMaterial(Unlit(Color::Red()));

  auto centre = [](Camera* c) {
    Device()->SetRenderTarget(c->targetTexture);
    Color px = Device()->ReadPixels().GetPixel(16, 16);
    Device()->SetRenderTarget(nullptr);
    return px;
  };
  for (int frame = 0; frame < 3; ++frame) world.Tick(0.016f);
  RenderStats s = Device()->stats();
  EXPECT_EQ(s.cameras, 2);
  EXPECT_EQ(s.drawCalls, 3) << "the cube by one camera, the figure's two parts by the other";
  EXPECT_EQ(s.outsideFrustum, 3);
  EXPECT_TRUE(Near(centre(ahead), Color::Green()));
  EXPECT_TRUE(Near(centre(back), Color::Red()));
  EXPECT_EQ(cube->boundsCache().refreshes(), 1) << "an unmoved renderer keeps its box";

  // Moved beside the camera it looked at, the cube leaves both views.
  cubeObject->transform()->SetPosition({4, 0, 0});
  world.Tick(0.016f);
  EXPECT_EQ(cube->boundsCache().refreshes(), 2);
  EXPECT_EQ(Device()->stats().drawCalls, 2);
  EXPECT_TRUE(Near(centre(ahead), Color::Black())) << Describe(centre(ahead));
  // Moved back in front of the first camera it is drawn again.
  cubeObject->transform()->SetPosition({0, 0, 5});
  world.Tick(0.016f);
  EXPECT_EQ(Device()->stats().drawCalls, 3);
  EXPECT_TRUE(Near(centre(ahead), Color::Green()));
}

}  // namespace
}  // namespace cubby
