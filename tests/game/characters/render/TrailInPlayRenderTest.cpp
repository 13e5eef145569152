// Footprint trails in play, drawn: computer hiders walk a shipped level with puddles until one of
// them carries a trail of nine prints, and a camera over the trail sees its fresh prints in the
// puddle's colour on the floor. With CUBBY_SHOTS=DIR the picture is written as
// DIR/footprint_trail.png.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "effects/paint/FootStepParticleController.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"
#include "tests/engine/render/RenderTestContext.h"
#include "tests/game/characters/AITestLevel.h"

namespace cubby::game {
namespace {

using effects::FootStepParticleController;
using testing::AILevel;

// The trail with the most live prints, or null.
FootStepParticleController* LongestTrail(AILevel& level, int& prints) {
  FootStepParticleController* best = nullptr;
  prints = 0;
  for (int i = 0; i < 6; ++i) {
    auto* trail = level.hider(i).gameObject()->GetComponent<FootStepParticleController>();
    if (!trail || !trail->particleSystemFootStep) continue;
    int n = trail->particleSystemFootStep->particleCount();
    if (n > prints) prints = n, best = trail;
  }
  return best;
}

TEST(TrailInPlayRender, HidersLeaveVisiblePrintsOfThePuddlesColour) {
  REQUIRE_DEVICE();
  Random::Global().Seed(7);
  std::unique_ptr<AILevel> level = AILevel::Shipped(6);  // level07: two puddles on the main path
  for (int i = 0; i < 6; ++i) level->StartAIHider(i);
  int count = 0;
  FootStepParticleController* trail = nullptr;
  ASSERT_TRUE(level->Run(90.0f, [&] {
    trail = LongestTrail(*level, count);
    return count >= 9;
  })) << "no hider carried a trail of nine prints within 90 s";
  ParticleSystem& prints = *trail->particleSystemFootStep;

  // A camera above and behind the whole trail's middle, looking down at 60 degrees.
  Vec3 centre{};
  for (const Particle& p : prints.particles()) centre = centre + prints.WorldPosition(p);
  centre = centre * (1.0f / count);
  int n = 0;
  for (const Particle& p : prints.particles()) n += p.startColor.a > 0.5f ? 1 : 0;
  ASSERT_GE(n, 3) << "the trail's fresh prints are what the picture is checked on";
  GameObject* camObject = level->world.CreateGameObject("ShotCamera");
  auto* cam = camObject->AddComponent<Camera>();
  const Quat pitch = Quat::Euler(60, 0, 0);
  camObject->transform()->SetPositionAndRotation(centre - pitch * Vec3::Forward() * 11.0f, pitch);
  cam->fieldOfView = 50;
  cam->targetTexture = RenderTexture::Create(960, 540, 24, RenderTextureFormat::ARGB32);
  cam->SetEnabled(false);
  RenderSystem::Of(level->world).RenderCamera(*cam);
  GraphicsDevice* d = test::Device();
  d->SetRenderTarget(cam->targetTexture);
  Image img = d->ReadPixels();
  d->SetRenderTarget(nullptr);
  if (const char* dir = std::getenv("CUBBY_SHOTS"))
    WritePng(std::string(dir) + "/footprint_trail.png", img.ToRGB());

  // Around each fresh print some pixel shows the paint (the soles leave gaps, so look around the
  // print's centre rather than at it).
  const Color paint = trail->color;
  int seen = 0;
  for (const Particle& p : prints.particles()) {
    if (p.startColor.a <= 0.5f) continue;
    Vec3 s = cam->WorldToScreenPoint(prints.WorldPosition(p));
    bool found = false;
    for (int dy = -14; dy <= 14 && !found; dy += 2)
      for (int dx = -14; dx <= 14 && !found; dx += 2)
        found = test::Near(img.GetPixel(int(s.x) + dx, int(s.y) + dy), paint, 0.12f);
    if (found) ++seen;
  }
  EXPECT_GE(seen * 2, n) << seen << " of " << n << " fresh prints show the paint colour "
                         << test::Describe(paint);
}

}  // namespace
}  // namespace cubby::game
