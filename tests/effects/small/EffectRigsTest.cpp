// The cage and run-smoke objects built in code: wired to their components, hidden until used,
// and working through a catch, a burst and a release.
#include <gtest/gtest.h>

#include <vector>

#include "effects/small/EffectRigs.h"
#include "engine/audio/SoundLibrary.h"
#include "engine/log/Log.h"
#include "engine/particles/ParticleSystemRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/Font.h"

namespace cubby::effects {
namespace {

// Builds each effect through its Add function on a bare object, drives it by ticking the world,
// and judges it by live particle counts and by which objects are active. The cage tests must call
// RegisterCageSounds before AddCageEffect, so that both sounds can be found by name. Times are
// counted from the Play or start call, so the ticks made before it matter only as proof that
// nothing plays unasked. This one-triangle mesh stands in for the cage model, where only its
// identity is compared.
std::shared_ptr<Mesh> TinyModel() {
  auto m = Mesh::Create("model");
  m->SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
  m->SetTriangles({0, 1, 2});
  return m;
}

// The cage's two sounds as short steady clips, registered once for the whole test program (the
// game registers its own under these names).
void RegisterCageSounds() {
  // Both cage tests call this in one program, so a name already registered is left alone.
  for (const char* name : {kCaughtSound, kRescuedSound})
    if (!SoundLibrary::Has(name))
      SoundLibrary::Register(
          name, [name] { return AudioClip::Create(name, 1, std::vector<float>(4800, 0.5f)); });
}

// Advances in whole quarter seconds, rounding up: 0.3 s becomes two ticks, 0.5 s in all. The small
// slack keeps a rounding error in the requested time from adding a tick.
void TickFor(World& world, float seconds) {
  for (float t = 0; t < seconds - 1e-4f; t += 0.25f) world.Tick(0.25f);
}

TEST(EffectRigs, TheCageIsWiredHiddenAndWorksThroughACatchAndARelease) {
  RegisterCageSounds();
  World world;
  GameObject* hider = world.CreateGameObject("hider");
  auto model = TinyModel();
  CageEffect* cage = AddCageEffect(*hider, model);
  // A fatal check, since the lines below dereference these pieces.
  ASSERT_TRUE(cage->cageMeshObject && cage->particleSmoke && cage->particleText &&
              cage->particleRecure && cage->audioSourceCaught && cage->audioSourceRescued);
  EXPECT_EQ(cage->cageMeshObject->GetComponent<MeshRenderer>()->mesh, model);
  EXPECT_FALSE(cage->cageMeshObject->activeSelf());
  EXPECT_FALSE(cage->particleText->gameObject()->activeSelf());
  // Two distinct clips show that the catch and the rescue were not wired to the same sound.
  EXPECT_NE(cage->audioSourceCaught->clip(), cage->audioSourceRescued->clip());
  for (Transform* child : hider->transform()->children())
    EXPECT_EQ(child->parent(), hider->transform());
  // The text's texture is checked only when a default font can be had, so the test also passes
  // without one.
  if (Font::Default()) {
    auto m =
        cage->particleText->gameObject()->GetComponent<ParticleSystemRenderer>()->sharedMaterial();
    ASSERT_NE(m, nullptr);
    EXPECT_NE(m->mainTexture(), nullptr) << "the burst shows its text";
  }

  world.Tick(0.25f);
  cage->Play();
  world.Tick(0.25f);
  EXPECT_TRUE(cage->cageMeshObject->activeSelf());
  EXPECT_GT(cage->particleSmoke->particleCount(), 0);
  // Only 0.25 s after the catch, so the text is still waiting.
  EXPECT_EQ(cage->particleText->particleCount(), 0);
  // Brings the time since the catch to 3.25 s, just past the moment the burst is due.
  TickFor(world, 3.0f);
  EXPECT_GT(cage->particleText->particleCount(), 0) << "the text after three seconds";
  // Now 5.25 s after the catch, and text particles must still be there without a second Play.
  TickFor(world, 2.0f);
  EXPECT_GT(cage->particleText->particleCount(), 0) << "and again while still caught";
  cage->Stop();
  // The release needs a frame before the recure emitter has particles to count.
  world.Tick(0.25f);
  EXPECT_FALSE(cage->cageMeshObject->activeSelf());
  EXPECT_EQ(cage->particleText->particleCount(), 0);
  EXPECT_GT(cage->particleRecure->particleCount(), 0);
}

TEST(EffectRigs, ACageWithoutAModelWarnsAndStillPlays) {
  RegisterCageSounds();
  World world;
  GameObject* hider = world.CreateGameObject("hider");
  // Read before the cage is built, because the warning is expected from AddCageEffect itself and
  // not from a later tick.
  int warnings = Log::Count(LogLevel::Warning);
  CageEffect* cage = AddCageEffect(*hider, nullptr);
  EXPECT_EQ(Log::Count(LogLevel::Warning), warnings + 1);
  // The cage object exists even without a renderer, so Play still has something to activate.
  EXPECT_EQ(cage->cageMeshObject->GetComponent<MeshRenderer>(), nullptr);
  cage->Play();
  world.Tick(0.25f);
  EXPECT_TRUE(cage->cageMeshObject->activeSelf());
  EXPECT_GT(cage->particleSmoke->particleCount(), 0);
}

TEST(EffectRigs, TheRunSmokePuffsWhenTheHiderStartsToMove) {
  World world;
  GameObject* hider = world.CreateGameObject("hider");
  MovingEffect* effect = AddMovingEffect(*hider);
  ASSERT_TRUE(effect->particleSmoke);
  world.Tick(0.25f);
  EXPECT_EQ(effect->particleSmoke->particleCount(), 0) << "nothing until it moves";
  effect->OnStartMove();
  // A short tick, to count the puff while its particles are still alive. The later check falls 1.1
  // s after the start.
  world.Tick(0.1f);
  EXPECT_GT(effect->particleSmoke->particleCount(), 0);
  TickFor(world, 1.0f);
  EXPECT_EQ(effect->particleSmoke->particleCount(), 0) << "one puff, gone within a second";
}

TEST(EffectRigs, TheBoostSparksStreamFromTheFeetOnlyWhileTheBoostIsOn) {
  World world;
  GameObject* character = world.CreateGameObject("character");
  Transform* footL = world.CreateGameObject("foot L", character->transform())->transform();
  Transform* footR = world.CreateGameObject("foot R", character->transform())->transform();
  // The feet stand 0.3 apart, far more than the 1e-4 tolerance below, so sparks attached to the
  // wrong foot would fail.
  footL->SetLocalPosition({-0.15f, 0.05f, 0});
  footR->SetLocalPosition({0.15f, 0.05f, 0});
  SpeedBoostEffect* boost = AddSpeedBoostEffect(*character, footL, footR);
  ASSERT_TRUE(boost->vfxLeftTransform && boost->vfxRightTransform);
  EXPECT_FALSE(boost->enabled()) << "the booster turns it on";
  auto* left = boost->vfxLeftTransform->gameObject()->GetComponent<ParticleSystem>();
  auto* right = boost->vfxRightTransform->gameObject()->GetComponent<ParticleSystem>();
  // Half a second passes with the boost off, to show that the emitters do not start by themselves.
  TickFor(world, 0.5f);
  EXPECT_FALSE(left->isActiveAndEnabled());

  boost->SetEnabled(true);
  // Carries the character 2 units forward in one second, and the feet, being its children, go
  // along. Each move comes before its tick, so the sparks have a frame to reach the feet before
  // the positions are compared.
  for (int i = 0; i < 4; ++i) {
    character->transform()->Translate({0, 0, 0.5f});
    world.Tick(0.25f);
  }
  EXPECT_GT(left->particleCount(), 0);
  EXPECT_GT(right->particleCount(), 0);
  EXPECT_LT(Vec3::Distance(boost->vfxLeftTransform->position(), footL->position()), 1e-4f);
  EXPECT_LT(Vec3::Distance(boost->vfxRightTransform->position(), footR->position()), 1e-4f);

  boost->SetEnabled(false);
  // No tick comes between the switch-off and these checks, so the particles must be cleared and
  // the objects hidden at once.
  EXPECT_EQ(left->particleCount(), 0) << "hidden, the sparks are gone";
  EXPECT_FALSE(boost->vfxRightTransform->gameObject()->activeSelf());
}

}  // namespace
}  // namespace cubby::effects
