// The small effects as the player sees them: the shine band crossing a UI image and a sprite, and
// the countdown turned to the camera, drawn in GL and read back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "../../engine/render/RenderTestContext.h"
#include "../../engine/ui/UiFixture.h"
#include "effects/small/EffectRigs.h"
#include "effects/small/Shining.h"
#include "effects/small/TextMeshCountdown.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/Font.h"
#include "game/audio/GameSounds.h"
#include "game/models/PropModels.h"

namespace cubby::effects {
namespace {

using test::Describe;

class OnNextUpdate : public Component {
 public:
  std::function<void()> fn;
  void Update() override {
    if (auto f = std::exchange(fn, nullptr)) f();
  }
};

float Brightness(Color c) { return (c.r + c.g + c.b) / 3.0f; }

const Color kGrey{0.4f, 0.4f, 0.4f, 1};

// Where the band's centre is after each quarter-second frame from the enabling one, and points of
// the picture (0..1 from its bottom-left corner) that are lit or plain then.
struct Moment {
  int frame;  // 1: the enabling frame (band at 0.1)
  Vec2 lit, plain;
};
const Moment kMoments[] = {
    {1, {0.1f, 0.1f}, {0.5f, 0.5f}},  // band near the bottom-left corner
    {2, {0.5f, 0.5f}, {0.1f, 0.1f}},  // through the centre, along the other diagonal too
    {2, {0.2f, 0.8f}, {0.9f, 0.9f}},
    {3, {0.9f, 0.9f}, {0.5f, 0.5f}},  // near the top-right corner
};

class ShineRenderTest : public test::UiFixture {
 protected:
  ShineRenderTest() : UiFixture(270, 480) {}
  OnNextUpdate* driver = world.CreateGameObject("driver")->AddComponent<OnNextUpdate>();

  Image DrawUi() {
    auto target = RenderTexture::Create(270, 480, 0, RenderTextureFormat::ARGB32);
    GraphicsDevice* d = test::Device();
    RenderCamera::SetScreenSize(270, 480);
    d->SetRenderTarget(target);
    d->Clear(true, true, Color::Black());
    world.Service<UiSystem>().Render();
    Image img = d->ReadPixels();
    d->SetRenderTarget(nullptr);
    return img;
  }
  // Enables go during a frame and ticks until the given frame of its sweep.
  void RunSweepTo(GameObject* go, int frame, int& done) {
    if (done == 0) {
      driver->fn = [go] { go->SetActive(true); };
      world.Tick(0.25f);
      done = 1;
    }
    while (done < frame) {
      world.Tick(0.25f);
      ++done;
    }
  }
};

TEST_F(ShineRenderTest, TheBandCrossesAUiImageDiagonally) {
  REQUIRE_DEVICE();
  UiImage* image = Panel("Shiny", {0, 0}, {800, 800});
  image->color = kGrey;
  image->gameObject()->SetActive(false);
  image->gameObject()->AddComponent<Shining>();
  auto pixel = [&](const Image& img, Vec2 uv) {
    Vec2 s = Screen({(uv.x - 0.5f) * 800, (uv.y - 0.5f) * 800});
    return img.GetPixel(int(s.x), int(s.y));
  };
  int frame = 0;
  for (const Moment& m : kMoments) {
    RunSweepTo(image->gameObject(), m.frame, frame);
    Image img = DrawUi();
    Color lit = pixel(img, m.lit), plain = pixel(img, m.plain);
    EXPECT_GT(Brightness(lit), Brightness(kGrey) + 0.25f) << "frame " << m.frame << Describe(lit);
    EXPECT_TRUE(test::Near(plain, kGrey)) << "frame " << m.frame << Describe(plain);
    if (const char* dir = std::getenv("CUBBY_UI_SHOTS"); dir && m.frame == 2)
      WritePng(std::string(dir) + "/shine_ui.png", img);
  }
  // At the end of the sweep the band has left the picture.
  RunSweepTo(image->gameObject(), 5, frame);
  Image img = DrawUi();
  for (Vec2 uv : {Vec2{0.05f, 0.05f}, Vec2{0.5f, 0.5f}, Vec2{0.95f, 0.95f}})
    EXPECT_TRUE(test::Near(pixel(img, uv), kGrey)) << Describe(pixel(img, uv));
}

TEST_F(ShineRenderTest, TheBandCrossesASpriteDiagonally) {
  REQUIRE_DEVICE();
  auto* cam = world.CreateGameObject("camera")->AddComponent<Camera>();
  cam->transform()->SetPosition({0, 0, 5});
  cam->transform()->SetForward({0, 0, -1});  // looking at the sprite's face
  cam->targetTexture = RenderTexture::Create(64, 64, 16, RenderTextureFormat::ARGB32);
  cam->backgroundColor = Color::Black();
  cam->SetEnabled(false);
  GameObject* go = world.CreateGameObject("sprite");
  auto* sprite = go->AddComponent<SpriteRenderer>();
  sprite->color = kGrey;
  sprite->size = {4, 4};  // most of the view
  go->SetActive(false);
  go->AddComponent<Shining>();
  auto shoot = [&] {
    RenderSystem::Of(world).RenderCamera(*cam);
    GraphicsDevice* d = test::Device();
    d->SetRenderTarget(cam->targetTexture);
    Image img = d->ReadPixels();
    d->SetRenderTarget(nullptr);
    return img;
  };
  // The point of the sprite at uv, as the camera sees it.
  auto pixel = [&](const Image& img, Vec2 uv) {
    Vec3 local{(0.5f - uv.x) * 4, (uv.y - 0.5f) * 4, 0};
    Vec3 vp = cam->WorldToViewportPoint(local);
    return img.GetPixel(int(vp.x * 64), int(vp.y * 64));
  };
  int frame = 0;
  for (const Moment& m : kMoments) {
    RunSweepTo(go, m.frame, frame);
    Image img = shoot();
    Color lit = pixel(img, m.lit), plain = pixel(img, m.plain);
    EXPECT_GT(Brightness(lit), Brightness(kGrey) + 0.25f) << "frame " << m.frame << Describe(lit);
    EXPECT_TRUE(test::Near(plain, kGrey)) << "frame " << m.frame << Describe(plain);
    if (const char* dir = std::getenv("CUBBY_UI_SHOTS"); dir && m.frame == 2)
      WritePng(std::string(dir) + "/shine_sprite.png", img);
  }
}

TEST(CountdownRender, TheNumberIsTurnedToTheCameraAndReadable) {
  REQUIRE_DEVICE();
  World world;
  // The game camera's kind of pose: high, pitched down, looking along +z.
  auto* cam = world.CreateGameObject("camera")->AddComponent<Camera>();
  cam->transform()->SetPosition({0, 6, -6});
  cam->transform()->SetEulerAngles({45, 0, 0});
  cam->targetTexture = RenderTexture::Create(96, 96, 16, RenderTextureFormat::ARGB32);
  cam->backgroundColor = Color{0.2f, 0.4f, 0.6f, 1};
  cam->SetEnabled(false);
  auto* text = world.CreateGameObject("countdown")->AddComponent<TextMesh>();
  text->font = Font::Default();
  ASSERT_NE(text->font, nullptr);
  text->characterSize = 3.0f;
  auto* countdown = text->gameObject()->AddComponent<TextMeshCountdown>();
  countdown->cameraTransform = cam->transform();
  countdown->textMesh = text;
  countdown->SetCoutdownTime(3, true);
  auto whitePixels = [&] {
    RenderSystem::Of(world).RenderCamera(*cam);
    GraphicsDevice* d = test::Device();
    d->SetRenderTarget(cam->targetTexture);
    Image img = d->ReadPixels();
    d->SetRenderTarget(nullptr);
    int n = 0;
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x)
        if (Brightness(img.GetPixel(x, y)) > 0.9f) ++n;
    return n;
  };
  // Before its first frame the text faces +z, away from this camera: it shows its back.
  EXPECT_EQ(whitePixels(), 0);
  world.Tick(0.1f);
  EXPECT_GT(whitePixels(), 100) << "turned to the camera";
  countdown->SetCoutdownTime(1, true);
  int one = whitePixels();
  countdown->SetCoutdownTime(10, true);
  EXPECT_GT(whitePixels(), one) << "two digits draw more than one";
}

TEST(CageRender, ACaughtHiderShowsTheCageAndThenTheTextBurst) {
  REQUIRE_DEVICE();
  World world;
  auto* cam = world.CreateGameObject("camera")->AddComponent<Camera>();
  cam->transform()->SetPosition({0, 4, -4});
  cam->transform()->SetEulerAngles({35, 0, 0});
  cam->targetTexture = RenderTexture::Create(96, 96, 16, RenderTextureFormat::ARGB32);
  const Color background{0.2f, 0.4f, 0.6f, 1};
  cam->backgroundColor = background;
  cam->SetEnabled(false);
  game::GameSounds::Register();
  GameObject* hider = world.CreateGameObject("hider");
  CageEffect* cage = AddCageEffect(*hider, game::PropModels::Cage());
  struct Pixels {
    int drawn = 0, yellow = 0;
  };
  Image last;
  auto shoot = [&] {
    RenderSystem::Of(world).RenderCamera(*cam);
    GraphicsDevice* d = test::Device();
    d->SetRenderTarget(cam->targetTexture);
    Image img = d->ReadPixels();
    d->SetRenderTarget(nullptr);
    last = img;
    Pixels p;
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) {
        Color c = img.GetPixel(x, y);
        if (!test::Near(c, background, 0.05f)) ++p.drawn;
        if (c.r > 0.8f && c.g > 0.7f && c.b < 0.45f) ++p.yellow;
      }
    return p;
  };
  EXPECT_EQ(shoot().drawn, 0) << "nothing shows before the catch";
  world.Tick(0.25f);
  cage->Play();
  for (int i = 0; i < 6; ++i) world.Tick(0.25f);  // the smoke has cleared
  Pixels caged = shoot();
  EXPECT_GT(caged.drawn, 100) << "the cage";
  EXPECT_EQ(caged.yellow, 0) << "no text yet";
  for (int i = 0; i < 8; ++i) world.Tick(0.25f);  // past three seconds after the catch
  Pixels burst = shoot();
  EXPECT_GT(burst.yellow, 30) << "the text burst over the cage";
  if (const char* dir = std::getenv("CUBBY_UI_SHOTS"))
    WritePng(std::string(dir) + "/cage_burst.png", last);
  cage->Stop();
  for (int i = 0; i < 8; ++i) world.Tick(0.25f);  // the sparkles have gone
  EXPECT_EQ(shoot().drawn, 0) << "all gone after the release";
}

}  // namespace
}  // namespace cubby::effects
