// The component layer: cameras and renderers on scene objects drawn by the world's Render phase.
#include <gtest/gtest.h>

#include <filesystem>

#include "RenderTestContext.h"
#include "StbImage.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "tests/engine/platform/TempFolder.h"

namespace cubby {
namespace {

using test::Describe;
using test::Device;
using test::Near;
using test::Unlit;

// A flat square of the given half size at y = 0.
std::shared_ptr<Mesh> Ground(float half, Color color) {
  MeshBuilder b;
  b.AddQuad({-half, 0, -half}, {half, 0, -half}, {half, 0, half}, {-half, 0, half}, Vec3::Up(),
            color);
  return b.Build("ground");
}

// A small part-built character: a round body in bodyColor over two dark feet.
CharacterModel Figure(Color bodyColor) {
  // Seen from straight above, the body hides the feet: it reaches 0.4 from the axis, while the
  // feet end at x = 0.225. The centre pixel of a top-down view therefore shows bodyColor.
  CharacterModel m;
  MeshBuilder body;
  body.AddEllipsoid({0, 0, 0}, {0.4f, 0.4f, 0.4f}, bodyColor);
  m.parts.push_back({"body", body.Build("body"), Mat4::Translate({0, 0.5f, 0})});
  for (auto [name, x] : {std::pair{"footL", -0.15f}, std::pair{"footR", 0.15f}}) {
    MeshBuilder foot;
    foot.AddBox({0, 0, 0}, {0.15f, 0.1f, 0.2f}, Color::Hex(0x202020));
    m.parts.push_back({name, foot.Build(name), Mat4::Translate({x, 0.05f, 0})});
  }
  return m;
}

// ReadPixels reads whichever target is bound, so rt is bound first. Binding null afterwards keeps
// later drawing from landing in rt.
Image ReadTarget(const std::shared_ptr<RenderTexture>& rt) {
  Device()->SetRenderTarget(rt);
  Image img = Device()->ReadPixels();
  Device()->SetRenderTarget(nullptr);
  return img;
}

// A world with a camera 10 m above the origin looking down into a 32x32 target.
struct TopDownWorld {
  World world;
  Camera* camera = nullptr;
  // This initializer runs before the constructor body, which hands the target to the camera.
  std::shared_ptr<RenderTexture> target =
      RenderTexture::Create(32, 32, 16, RenderTextureFormat::ARGB32);

  TopDownWorld() {
    GameObject* go = world.CreateGameObject("Main Camera");
    go->SetTag("MainCamera");
    go->transform()->SetPosition({0, 10, 0});
    // A 90 degree pitch turns the camera's forward axis from +z to straight down, so the world
    // origin lands at the centre of the target, pixel (16, 16).
    go->transform()->SetRotation(Quat::Euler(90, 0, 0));
    camera = go->AddComponent<Camera>();
    camera->targetTexture = target;
    camera->backgroundColor = Color::Black();
  }
  // R is a component type that AddComponent can create without arguments. The caller still has to
  // give the returned renderer its mesh or model and its materials.
  template <typename R>
  R* AddRenderer(const char* name, Vec3 position, int layer) {
    GameObject* go = world.CreateGameObject(name);
    go->transform()->SetPosition(position);
    go->SetLayer(layer);
    return go->AddComponent<R>();
  }
  // One tick runs the Render phase, which fills the target before it is read. Changes made to the
  // scene between two calls therefore show in the next image.
  Image Frame() {
    world.Tick(0.016f);
    return ReadTarget(target);
  }
};

TEST(RenderComponents, TheMainCameraOfAGivenWorldIsThatWorldsOwn) {
  World a;
  GameObject* other = a.CreateGameObject("Other");
  // The untagged camera is created first, so a lookup that ignored the tag would return it and
  // fail the test.
  other->AddComponent<Camera>();
  GameObject* tagged = a.CreateGameObject("Main");
  tagged->SetTag("MainCamera");
  Camera* mainCamera = tagged->AddComponent<Camera>();
  World b;  // current from here on, and without a camera
  EXPECT_EQ(Camera::main(a), mainCamera) << "the tagged one wins over the first";
  EXPECT_EQ(Camera::main(b), nullptr);
  // Without an argument the lookup uses the current world, which is b, and does not fall back to
  // the camera in a.
  EXPECT_EQ(Camera::main(), nullptr);
}

TEST(RenderComponents, RenderPhaseDrawsActiveRenderersThroughEnabledCameras) {
  REQUIRE_DEVICE();
  TopDownWorld w;
  auto* floor = w.AddRenderer<MeshRenderer>("floor", {0, 0, 0}, Layer::Floor);
  floor->mesh = Ground(10, Color::Green());
  // A white unlit material leaves the mesh's green vertex colour as it is.
  floor->SetSharedMaterials({Unlit(Color::White())});
  EXPECT_EQ(Camera::main(), w.camera);

  EXPECT_TRUE(Near(w.Frame().GetPixel(16, 16), Color::Green())) << "renderer drawn";
  floor->SetEnabled(false);
  EXPECT_TRUE(Near(w.Frame().GetPixel(16, 16), Color::Black())) << "disabled renderer skipped";
  // Enabling the floor again matters: otherwise the black pixel below could come from the disabled
  // renderer instead of the culling mask.
  floor->SetEnabled(true);
  w.camera->cullingMask = kAllLayers & ~Layers::MaskOf(Layer::Floor);
  EXPECT_TRUE(Near(w.Frame().GetPixel(16, 16), Color::Black())) << "layer culled";
}

TEST(RenderComponents, SwappingACharactersFirstMaterialChangesHowItIsDrawn) {
  REQUIRE_DEVICE();
  TopDownWorld w;
  auto* body = w.AddRenderer<CharacterRenderer>("hider", {0, 0, 0}, Layer::AI);
  const Color bodyColor = Color::Hex(0x3DA5FF);
  body->SetModel(Figure(bodyColor));
  // The pose holds one entry for each part, here three: the body and two feet.
  ASSERT_EQ(body->pose.size(), body->model().parts.size());
  body->SetSharedMaterials({Material::Lit(Color::White())});
  Color normal = w.Frame().GetPixel(16, 16);
  // Lighting changes the exact shade, so only the channel order is checked: the body colour has
  // blue 255 against red 61.
  EXPECT_GT(normal.b, normal.r) << "blue body from above " << Describe(normal);

  // The way a booster swaps entry 0 and later restores it.
  auto materials = body->sharedMaterials();
  // Holding the pointer keeps the first material alive while another takes its place, so the very
  // same object can be put back.
  auto remembered = materials[0];
  materials[0] = Unlit(Color{1, 0, 0});
  // The list is a local copy, so the swap reaches the renderer only through this call.
  body->SetSharedMaterials(materials);
  Color swapped = w.Frame().GetPixel(16, 16);
  // Unlit red keeps only the red of the body's vertex colour, and no light.
  EXPECT_TRUE(Near(swapped, Color{bodyColor.r, 0, 0})) << Describe(swapped);
  materials[0] = remembered;
  body->SetSharedMaterials(materials);
  // Matching the first frame shows that the swap left nothing behind in the renderer or the
  // material.
  EXPECT_TRUE(Near(w.Frame().GetPixel(16, 16), normal));
}

TEST(RenderComponents, CamerasRenderInDepthOrder) {
  REQUIRE_DEVICE();
  // The second camera is created last in both rounds, so the round with depth -1 shows that depth,
  // not creation order, decides.
  for (bool greenLast : {true, false}) {
    TopDownWorld w;
    w.camera->backgroundColor = Color::Blue();
    GameObject* second = w.world.CreateGameObject("second camera");
    auto* cam2 = second->AddComponent<Camera>();
    // Both cameras clear the same target, so the background of the one that renders last is what
    // remains.
    cam2->targetTexture = w.target;
    cam2->backgroundColor = Color::Green();
    cam2->depth = greenLast ? 1.0f : -1.0f;
    Color c = w.Frame().GetPixel(5, 5);
    EXPECT_TRUE(Near(c, greenLast ? Color::Green() : Color::Blue())) << Describe(c);
  }
}

TEST(RenderComponents, ScreenshotOfTheRequestedFrameIsAReadablePng) {
  REQUIRE_DEVICE();
  World world;
  GameObject* go = world.CreateGameObject("cam");
  auto* cam = go->AddComponent<Camera>();
  cam->backgroundColor = Color{1, 0.5f, 0};
  testing::TempFolder folder;
  std::string path = folder.File("shot.png");
  // The 3 counts frames from the request: the first tick must leave no file, and the request must
  // be finished after the three ticks that follow.
  RenderSystem::Of(world).RequestScreenshot(path, 3);
  world.Tick(0.016f);
  EXPECT_FALSE(std::filesystem::exists(path)) << "written before its frame";
  for (int i = 0; i < 3; ++i) world.Tick(0.016f);
  EXPECT_FALSE(RenderSystem::Of(world).screenshotPending());
  int w = 0, h = 0, n = 0;
  // Asking for 3 channels makes px[0] to px[2] the red, green and blue of the top left pixel,
  // whatever the file stores.
  unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 3);
  ASSERT_NE(px, nullptr) << stbi_failure_reason();
  // The camera has no target texture, so it draws to the screen and the picture takes the screen's
  // size.
  EXPECT_EQ(w, RenderCamera::ScreenWidth());
  EXPECT_EQ(h, RenderCamera::ScreenHeight());
  EXPECT_NEAR(px[0], 255, 2);
  // Green 0.5 becomes 127.5 on the 0 to 255 scale, so the tolerance accepts rounding either way.
  EXPECT_NEAR(px[1], 128, 2);
  EXPECT_NEAR(px[2], 0, 2);
  stbi_image_free(px);
}

TEST(RenderComponents, ScreenshotHoldsTheWholeFrameWithWhatDrawsAfterTheCameras) {
  REQUIRE_DEVICE();
  World world;
  auto* cam = world.CreateGameObject("cam")->AddComponent<Camera>();
  // Orange tells the two moments apart: a capture taken right after the cameras would read about
  // 255, 128, 0 instead of the hook's 0, 255, 0.
  cam->backgroundColor = Color{1, 0.5f, 0};
  // A pass after the cameras (where the UI draws) covers the screen in green.
  world.AddPhaseHook(
      Phase::Render, [] { Device()->Clear(false, true, Color::Green()); }, 1000);
  testing::TempFolder folder;
  std::string path = folder.File("whole_frame.png");
  // With a count of 1 the very next tick writes the file, so a single Tick is enough before
  // loading it.
  RenderSystem::Of(world).RequestScreenshot(path, 1);
  world.Tick(0.016f);
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 3);
  ASSERT_NE(px, nullptr) << stbi_failure_reason();
  EXPECT_NEAR(px[0], 0, 2);
  EXPECT_NEAR(px[1], 255, 2);
  EXPECT_NEAR(px[2], 0, 2);
  stbi_image_free(px);
  EXPECT_FALSE(RenderSystem::Of(world).screenshotFailed());
}

TEST(RenderComponents, AScreenshotThatCannotBeWrittenIsReported) {
  REQUIRE_DEVICE();
  World world;
  world.CreateGameObject("cam")->AddComponent<Camera>();
  // The parent folder does not exist, so the file cannot be opened for writing.
  RenderSystem::Of(world).RequestScreenshot(::testing::TempDir() + "no-such-folder/shot.png", 1);
  world.Tick(0.016f);
  // A failed request also stops being pending, so code that waits for it does not wait forever. It
  // has to check screenshotFailed to tell failure from success.
  EXPECT_FALSE(RenderSystem::Of(world).screenshotPending());
  EXPECT_TRUE(RenderSystem::Of(world).screenshotFailed());
}

}  // namespace
}  // namespace cubby
