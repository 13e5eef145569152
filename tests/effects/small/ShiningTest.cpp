// The shine sweep: the "_TimeController" sequence frame by frame, the hold between sweeps, which
// picture it drives, and restarting when enabled again.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "effects/small/ShineShader.h"
#include "effects/small/Shining.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace cubby::effects {
namespace {

// Runs a function once in its next Update, so an object is switched on during a frame as game
// code would do it (the frame's time is then known).
class OnNextUpdate : public Component {
 public:
  std::function<void()> fn;
  void Update() override {
    if (auto f = std::exchange(fn, nullptr)) f();
  }
};

struct ShiningTest : ::testing::Test {
  World world;
  OnNextUpdate* driver = world.CreateGameObject("driver")->AddComponent<OnNextUpdate>();
  GameObject* canvas = world.CreateGameObject("canvas");
  ShiningTest() { canvas->AddComponent<Canvas>(); }

  // A UI image carrying Shining, inactive until Enable.
  GameObject* Picture(bool image, bool sprite) {
    GameObject* go =
        image ? RectTransform::Create(world, "picture", canvas->transform())->gameObject()
              : world.CreateGameObject("picture");
    go->SetActive(false);
    if (image) go->AddComponent<UiImage>();
    if (sprite) go->AddComponent<SpriteRenderer>();
    go->AddComponent<Shining>();
    return go;
  }
  void ActivateDuringNextFrame(GameObject* go) {
    driver->fn = [go] { go->SetActive(true); };
  }
  // Ticks n quarter-second frames and returns "_TimeController" after each.
  std::vector<float> Frames(const Material& m, int n) {
    std::vector<float> out;
    for (int i = 0; i < n; ++i) {
      world.Tick(0.25f);
      out.push_back(m.GetFloat("_TimeController", -99));
    }
    return out;
  }
};

void ExpectSequence(const std::vector<float>& got, const std::vector<float>& expected) {
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i)
    EXPECT_NEAR(got[i], expected[i], 1e-5f) << "frame " << i + 1;
}

TEST_F(ShiningTest, OneSweepInQuarterSecondFramesThenAOneSecondHoldThenTheNext) {
  GameObject* go = Picture(true, false);
  ActivateDuringNextFrame(go);
  world.Tick(0.25f);  // the frame that enables it: the first step is taken at once
  Shining* s = go->GetComponent<Shining>();
  ASSERT_NE(s->target(), nullptr);
  const Material& m = *s->target();
  EXPECT_NEAR(m.GetFloat("_Width", -99), 0.2f, 1e-6f);
  EXPECT_NEAR(m.GetFloat("_TimeController", -99), 0.1f, 1e-5f);
  // t = 0.5, 0.75, 1.0, 1.25; then four frames (one second) held at the end; then a new sweep.
  ExpectSequence(Frames(m, 10), {0.5f, 0.9f, 1.3f, 1.3f, 1.3f, 1.3f, 1.3f, 1.3f, 0.1f, 0.5f});
}

TEST_F(ShiningTest, ItDrivesTheImagesMaterialElseTheSpritesElseNothing) {
  struct Case {
    const char* what;
    bool image, sprite;
  };
  const Case cases[] = {{"image", true, false},
                        {"sprite", false, true},
                        {"image and sprite", true, true},
                        {"neither", false, false}};
  for (const Case& c : cases) {
    GameObject* go = Picture(c.image, c.sprite);
    ActivateDuringNextFrame(go);
    world.Tick(0.25f);
    Shining* s = go->GetComponent<Shining>();
    if (c.image) {
      const auto& own = go->GetComponent<UiImage>()->material;
      ASSERT_NE(own, nullptr) << c.what << ": an image gets a shine material of its own";
      EXPECT_EQ(s->target(), own) << c.what;
      EXPECT_EQ(own->shader(), Shader::Find(kUiShineShaderName)) << c.what;
    } else if (c.sprite) {
      auto own = go->GetComponent<SpriteRenderer>()->sharedMaterial();
      ASSERT_NE(own, nullptr) << c.what;
      EXPECT_EQ(s->target(), own) << c.what;
      EXPECT_EQ(own->shader(), Shader::Find(kSpriteShineShaderName)) << c.what;
      EXPECT_EQ(SpriteRenderer::DefaultMaterial()->HasProperty("_TimeController"), false)
          << "the shared sprite material is never touched";
    } else {
      EXPECT_EQ(s->target(), nullptr) << c.what;
    }
    if (c.image && c.sprite) {
      EXPECT_EQ(go->GetComponent<SpriteRenderer>()->sharedMaterial(), nullptr) << c.what;
    }
    if (s->target()) {
      EXPECT_NEAR(s->target()->GetFloat("_TimeController", -99), 0.1f, 1e-5f) << c.what;
    }
  }
}

TEST_F(ShiningTest, AMaterialGivenByTheArtistIsKeptAndDriven) {
  GameObject* go = Picture(true, false);
  auto mine = CreateUiShineMaterial();
  go->GetComponent<UiImage>()->material = mine;
  ActivateDuringNextFrame(go);
  world.Tick(0.25f);
  EXPECT_EQ(go->GetComponent<UiImage>()->material, mine);
  EXPECT_NEAR(mine->GetFloat("_TimeController", -99), 0.1f, 1e-5f);
}

TEST_F(ShiningTest, EnablingAgainStartsOneNewSweep) {
  struct Case {
    const char* what;
    std::function<void(GameObject*)> off, on;
  };
  const Case cases[] = {
      {"object", [](GameObject* go) { go->SetActive(false); },
       [](GameObject* go) { go->SetActive(true); }},
      {"component", [](GameObject* go) { go->GetComponent<Shining>()->SetEnabled(false); },
       [](GameObject* go) { go->GetComponent<Shining>()->SetEnabled(true); }},
  };
  for (const Case& c : cases) {
    GameObject* go = Picture(true, false);
    ActivateDuringNextFrame(go);
    world.Tick(0.25f);
    const Material& m = *go->GetComponent<Shining>()->target();
    ExpectSequence(Frames(m, 1), {0.5f});
    // Off and on again within one frame: the old sweep must not go on beside the new one.
    driver->fn = [&] {
      c.off(go);
      c.on(go);
    };
    SCOPED_TRACE(c.what);
    ExpectSequence(Frames(m, 4), {0.1f, 0.5f, 0.9f, 1.3f});
    // Off for a while: nothing changes, the value stays where it was.
    driver->fn = [&] { c.off(go); };
    ExpectSequence(Frames(m, 3), {1.3f, 1.3f, 1.3f});
    go->SetActive(false);
  }
}

}  // namespace
}  // namespace cubby::effects
