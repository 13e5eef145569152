// Prints as the player sees them: a pair of soles, each a forefoot and a heel with a gap, turned
// with the walker's heading, drawn through GL and read back from above.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "../../engine/render/RenderTestContext.h"
#include "effects/paint/FootStepParticleController.h"
#include "effects/paint/PaintRigs.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/World.h"

namespace cubby::effects {
namespace {

using test::Describe;

const Color kFloor{0.5f, 0.5f, 0.5f, 1};
const Color kPaint{0.9f, 0.1f, 0.2f, 1};
constexpr int kPixels = 256;
// Metres along the side of the print's quad; spot coordinates are multiplied by it to get world
// offsets.
constexpr float kPrintSize = 4.0f;

// Points of the print in its own quad (x to the walker's right, y ahead, -0.5..0.5) and whether
// paint covers them.
struct Spot {
  const char* what;
  Vec2 at;
  bool painted;
};
// The left foot is 0.12 of the quad ahead of the right one, in the forefeet, heels and gaps alike.
// This lopsidedness is what exposes a wrongly turned print: after a half turn the left forefoot's
// point would land at {0.211, -0.139}, next to the right arch gap.
const Spot kSpots[] = {
    {"left forefoot", {-0.211f, 0.139f}, true},
    {"left heel", {-0.170f, -0.153f}, true},
    {"right forefoot", {0.211f, 0.019f}, true},
    {"right heel", {0.170f, -0.273f}, true},
    {"left arch gap", {-0.186f, -0.042f}, false},
    {"right arch gap", {0.186f, -0.162f}, false},
    {"between the feet", {0.0f, 0.0f}, false},
    {"just ahead of the left toes", {-0.234f, 0.36f}, false},
    {"corner", {-0.46f, 0.46f}, false},
    {"corner", {0.46f, -0.46f}, false},
    {"corner", {0.46f, 0.46f}, false},
    {"corner", {-0.46f, -0.46f}, false},
};

TEST(FootPrintRender, APairOfSolesTurnedWithTheWalker) {
  REQUIRE_DEVICE();
  World world;
  auto* cam = world.CreateGameObject("camera")->AddComponent<Camera>();
  cam->transform()->SetPosition({0, 6, 0});
  cam->transform()->SetEulerAngles({90, 0, 0});  // straight down, +z up on the picture
  cam->targetTexture = RenderTexture::Create(kPixels, kPixels, 16, RenderTextureFormat::ARGB32);
  cam->backgroundColor = kFloor;
  // The camera is switched off because the test draws it by hand, once the print for each heading
  // is in place.
  cam->SetEnabled(false);
  GameObject* walker = world.CreateGameObject("walker");
  FootStepParticleController* trail = AddFootSteps(*walker, nullptr, kPrintSize);
  world.Tick(0.02f);
  for (float heading : {0.0f, 90.0f, 200.0f}) {
    // Prints outlive a round, so the previous heading's print has to go before a new one is made
    // at nearly the same spot.
    trail->particleSystemFootStep->Clear();
    trail->particleSystemFootSplat->Clear();
    walker->transform()->SetPosition({0, 0, 0});
    walker->transform()->SetEulerAngles({0, heading, 0});
    // Showing starts a fresh trail, so the print below is made at trail time 0, where the paint
    // still has full alpha and can be compared with kPaint directly.
    trail->Show(kPaint, 3, 5);
    // A print needs a distance strictly greater than the threshold, so even with the threshold at
    // 0 the walker has to move a little.
    walker->transform()->SetPosition(DirectionOfHeading(heading) * 0.01f);
    FootStepParticleController::spawnFootStepDistanceThreshold = 0.0f;
    world.Tick(0.02f);
    // The threshold is static and shared by all trails, so it is put back right after the tick,
    // before an assertion can leave the test early.
    FootStepParticleController::spawnFootStepDistanceThreshold = 0.8f;
    // A print this fresh also throws a splat, which could cover spots that should show bare floor.
    trail->particleSystemFootSplat->Clear();
    ASSERT_EQ(trail->particleSystemFootStep->particleCount(), 1);
    Vec3 centre = trail->particleSystemFootStep->particles()[0].position;

    RenderSystem::Of(world).RenderCamera(*cam);
    GraphicsDevice* d = test::Device();
    d->SetRenderTarget(cam->targetTexture);
    Image img = d->ReadPixels();
    d->SetRenderTarget(nullptr);
    if (const char* dir = std::getenv("CUBBY_SHOTS"))
      WritePng(std::string(dir) + "/footprint_" + std::to_string(int(heading)) + ".png", img);

    // At heading 90, ahead is +x and right is -z, so the left heel at {-0.170, -0.153} is looked
    // for 0.61 m behind the centre in x and 0.68 m towards +z.
    Vec3 ahead = DirectionOfHeading(heading), right = DirectionOfHeading(heading + 90.0f);
    for (const Spot& s : kSpots) {
      Vec3 point = centre + right * (s.at.x * kPrintSize) + ahead * (s.at.y * kPrintSize);
      Vec3 vp = cam->WorldToViewportPoint(point);
      Color c = img.GetPixel(int(vp.x * kPixels), int(vp.y * kPixels));
      if (s.painted)
        EXPECT_TRUE(test::Near(c, kPaint, 0.08f)) << s.what << " at " << heading << Describe(c);
      else
        EXPECT_TRUE(test::Near(c, kFloor, 0.08f)) << s.what << " at " << heading << Describe(c);
    }
  }
}

}  // namespace
}  // namespace cubby::effects
