// The cage of a caught hider: what shows and plays at the catch and the release, and the text
// burst that comes 3 s after the catch unless a release comes first.
#include <gtest/gtest.h>

#include <vector>

#include "effects/small/CageEffect.h"
#include "engine/audio/AudioClip.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace cubby::effects {
namespace {

struct CageTest : ::testing::Test {
  World world;
  GameObject* hider = world.CreateGameObject("hider");
  CageEffect* cage = hider->AddComponent<CageEffect>();
  GameObject* model = Child("cage model");
  ParticleSystem* smoke = Emitter("smoke");
  ParticleSystem* text = Emitter("text");
  ParticleSystem* recure = Emitter("recure");
  AudioSource* caught = Speaker("caught", Clip("catch", 0.45f));
  AudioSource* rescued = Speaker("rescued", Clip("rescue", 1.0f));

  CageTest() {
    model->SetActive(false);
    text->gameObject()->SetActive(false);
    cage->cageMeshObject = model;
    cage->particleSmoke = smoke;
    cage->particleText = text;
    cage->particleRecure = recure;
    cage->audioSourceCaught = caught;
    cage->audioSourceRescued = rescued;
  }
  GameObject* Child(const char* name) { return world.CreateGameObject(name, hider->transform()); }
  // A one-cycle emitter whose play shows as one burst of five long-lived particles.
  ParticleSystem* Emitter(const char* name) {
    auto* ps = Child(name)->AddComponent<ParticleSystem>();
    ps->looping = false;
    ps->rateOverTime = 0;
    ps->bursts = {Burst{0.0f, 5}};
    ps->startLifetime = 30.0f;
    ps->duration = 1.0f;
    return ps;
  }
  // A steady mono clip of the given length (the catch and rescue sounds' lengths).
  static std::shared_ptr<AudioClip> Clip(const char* name, float seconds) {
    return AudioClip::Create(
        name, 1, std::vector<float>(static_cast<size_t>(seconds * AudioClip::kFrequency), 0.5f));
  }
  AudioSource* Speaker(const char* name, std::shared_ptr<AudioClip> clip) {
    auto* s = Child(name)->AddComponent<AudioSource>();
    s->SetClip(std::move(clip));
    return s;
  }
  // Ticks in quarter seconds (exact in binary) up to the given game time, noting the time of the
  // first frame that ends with text particles and the most text particles seen.
  double firstTextAt = -1;
  int mostText = 0;
  void RunTo(double seconds) {
    while (world.preciseTime() < seconds - 1e-9) {
      world.Tick(0.25f);
      if (text->particleCount() > 0 && firstTextAt < 0) firstTextAt = world.preciseTime();
      mostText = std::max(mostText, text->particleCount());
    }
  }
};

TEST_F(CageTest, TheCatchShowsTheCageAndPlaysSmokeAndSound) {
  cage->Play();
  EXPECT_TRUE(model->activeSelf());
  EXPECT_TRUE(text->gameObject()->activeSelf()) << "the text's object shows at once";
  EXPECT_TRUE(smoke->isPlaying());
  EXPECT_TRUE(caught->isPlaying());
  EXPECT_FALSE(text->isPlaying()) << "the text waits";
  EXPECT_FALSE(recure->isPlaying());
  EXPECT_FALSE(rescued->isPlaying());
  EXPECT_TRUE(cage->textBurstPending());
}

TEST_F(CageTest, TheReleaseHidesTheCageAndPlaysTheRescue) {
  cage->Play();
  RunTo(1.0);
  cage->Stop();
  EXPECT_FALSE(model->activeSelf());
  EXPECT_FALSE(text->gameObject()->activeSelf());
  EXPECT_TRUE(recure->isPlaying());
  EXPECT_TRUE(rescued->isPlaying());
  EXPECT_FALSE(cage->textBurstPending());
}

TEST_F(CageTest, TheTextBurstComesAtThreeSecondsOnlyWhenTheHiderIsStillCaught) {
  struct Case {
    double releaseAt;
    double burstAt;  // -1: never
  };
  const Case cases[] = {{2.0, -1}, {2.75, -1}, {4.0, 3.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.releaseAt);
    World& w = world;
    double start = w.preciseTime();
    firstTextAt = -1;
    mostText = 0;
    cage->Play();
    RunTo(start + c.releaseAt);
    cage->Stop();
    RunTo(start + c.releaseAt + 5.0);  // long past any burst that could still come
    if (c.burstAt < 0) {
      EXPECT_EQ(firstTextAt, -1) << "no text burst";
    } else {
      EXPECT_EQ(firstTextAt, start + c.burstAt);
      EXPECT_EQ(mostText, 5) << "played once";
    }
  }
}

TEST_F(CageTest, ACatchAgainBeforeTheReleaseReplacesThePendingBurst) {
  cage->Play();
  RunTo(2.0);
  cage->Play();
  RunTo(8.0);
  EXPECT_EQ(firstTextAt, 5.0) << "three seconds after the later catch";
  EXPECT_EQ(mostText, 5) << "one burst for the catch";
}

TEST(CageEffect, UnsetPiecesAreSkippedAndDestroyedOnesToo) {
  World world;
  auto* cage = world.CreateGameObject("hider")->AddComponent<CageEffect>();
  cage->Play();
  world.Tick(0.5f);
  cage->Stop();
  GameObject* model = world.CreateGameObject("model");
  auto* text = world.CreateGameObject("text")->AddComponent<ParticleSystem>();
  cage->cageMeshObject = model;
  cage->particleText = text;
  cage->Play();
  world.Destroy(model);
  world.Destroy(text->gameObject());
  for (int i = 0; i < 16; ++i) world.Tick(0.25f);  // the burst falls due on a destroyed emitter
  cage->Stop();
  EXPECT_FALSE(cage->textBurstPending());
}

}  // namespace
}  // namespace cubby::effects
