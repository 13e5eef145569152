// Particle simulation: bursts, rate over time, lifetime, emit overrides, play state, limits,
// simulation spaces and the world's Animate step.
#include <gtest/gtest.h>

#include "engine/particles/ParticleStepSystem.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/World.h"

namespace cubby {
namespace {

// The systems of a test share one world, but Simulate steps just the system it is called on. Table
// cases can therefore each make a new emitter without the earlier ones moving on. The test that
// calls world.Tick is the one that goes through the world's own stepping.
class ParticleTest : public ::testing::Test {
 protected:
  // An emitter that only does what a test turns on: no rate, long-lived, still particles.
  ParticleSystem* NewSystem() {
    auto* ps = world.CreateGameObject("fx")->AddComponent<ParticleSystem>();
    ps->rateOverTime = 0;
    // Longer than any run in these tests, so unless a test shortens it, the particle count equals
    // the number emitted.
    ps->startLifetime = 100;
    ps->startSpeed = 0;
    // A fixed seed makes the random shapes and ranges come out the same on each run.
    ps->randomSeed = 42;
    return ps;
  }
  static void Run(ParticleSystem* ps, float seconds, float step) {
    // Adding 0.5 rounds to the nearest whole step. Plain truncation could lose a step when a
    // quotient such as 0.3 / 0.1 comes out just under 3.
    int steps = static_cast<int>(seconds / step + 0.5f);
    for (int i = 0; i < steps; ++i) ps->Simulate(step);
  }
  World world;
};

TEST_F(ParticleTest, BurstsFireAtTheirTimeInEveryCycle) {
  struct Case {
    const char* what;
    // Each burst is a time within the cycle and a count. With a 1 s cycle, 2.5 s contains the
    // starts at 0, 1 and 2 s, so a burst of 5 at time 0 gives 15, or 5 when the emitter does not
    // loop.
    std::vector<Burst> bursts;
    float duration;
    bool looping;
    float seconds;
    int expected;
  } cases[] = {
      {"at start", {{0, 30}}, 5, true, 0.1f, 30},
      {"not yet", {{0.5f, 10}}, 5, true, 0.4f, 0},
      {"just passed", {{0.5f, 10}}, 5, true, 0.6f, 10},
      {"two bursts", {{0, 3}, {0.2f, 4}}, 5, true, 0.3f, 7},
      {"each loop", {{0, 5}}, 1, true, 2.5f, 15},
      {"one cycle only", {{0, 5}}, 1, false, 2.5f, 5},
  };
  for (const Case& c : cases) {
    ParticleSystem* ps = NewSystem();
    ps->bursts = c.bursts;
    ps->duration = c.duration;
    ps->looping = c.looping;
    ps->Play();
    Run(ps, c.seconds, 0.1f);
    EXPECT_EQ(ps->particleCount(), c.expected) << c.what;
  }
}

TEST_F(ParticleTest, RateOverTimeEmitsThatManyASecondWhateverTheStep) {
  // Most run times end between two particles, so rounding cannot tip the count: 10 a second for
  // 1.05 s is 10.5, hence 10, and 3 a second for 2.1 s is 6.3, hence 6. At 1/60 s a step is worth
  // a sixth of a particle, so the fraction has to carry over from step to step.
  struct Case {
    float rate, seconds, step;
    int expected;
  } cases[] = {{10, 1.05f, 0.1f, 10},
               {10, 1.05f, 1.0f / 60, 10},
               {3, 2.1f, 0.05f, 6},
               {100, 0.505f, 0.005f, 50},
               {10, 2.5f, 2.5f, 25}};  // one long step across two cycles
  for (auto c : cases) {
    ParticleSystem* ps = NewSystem();
    // The runs last longer than this 1 s cycle and looping is not set here, so the expected counts
    // also rest on an emitter looping by default.
    ps->duration = 1;
    ps->rateOverTime = c.rate;
    ps->Play();
    Run(ps, c.seconds, c.step);
    EXPECT_EQ(ps->particleCount(), c.expected) << c.rate << "/s in steps of " << c.step;
  }
}

TEST_F(ParticleTest, ParticlesDieAtTheEndOfTheirLifetime) {
  ParticleSystem* ps = NewSystem();
  ps->startLifetime = 1.0f;
  ps->Emit(3);
  ps->Simulate(0.5f);
  EXPECT_EQ(ps->particleCount(), 3);
  EXPECT_FLOAT_EQ(ps->particles()[0].age, 0.5f);
  // The age is now 1.1 s, past the 1 s lifetime.
  ps->Simulate(0.6f);
  EXPECT_EQ(ps->particleCount(), 0);

  // A lifetime range spreads the deaths out; nothing outlives the range's top.
  ps->startLifetime = {0.5f, 1.5f};
  // With lifetimes spread over 0.5 to 1.5 s, about half of the 200 should be gone after 1 s. The
  // limits of 40 and 160 leave wide room for chance.
  ps->Emit(200);
  ps->Simulate(1.0f);
  EXPECT_GT(ps->particleCount(), 40);
  EXPECT_LT(ps->particleCount(), 160);
  // This brings the age to 1.51 s, just past the longest lifetime in the range.
  ps->Simulate(0.51f);
  EXPECT_EQ(ps->particleCount(), 0);

  // A particle that cannot live is not emitted.
  EmitParams dead;
  // The override of zero wins over the range set above, so all five requested particles are
  // dropped.
  dead.startLifetime = 0.0f;
  ps->Emit(dead, 5);
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleTest, EmitUsesTheGivenValuesAndTheSettingsForTheRest) {
  ParticleSystem* ps = NewSystem();
  // In world space the position given to Emit is the one stored, so it can be compared exactly.
  ps->simulationSpace = ParticleSimulationSpace::World;
  ps->startSize = 2.0f;
  ps->startColor = Color::Red();
  ps->startRotation3D = {90, 0, 0};
  EmitParams all;
  all.position = Vec3{1, 2, 3};
  all.velocity = Vec3{0, 0, 4};
  all.rotation3D = Vec3{90, 0, 270};
  all.startSize = 0.5f;
  all.startLifetime = 5.0f;
  all.startColor = Color{0, 1, 0, 0.25f};
  // Everything but the colour is left unset. The second particle must then take its size, rotation
  // and lifetime from the system, the last being the fixture's 100 s.
  EmitParams colourOnly;
  colourOnly.startColor = Color::Blue();
  ps->Emit(all);
  ps->Emit(colourOnly);
  ASSERT_EQ(ps->particleCount(), 2);
  const Particle& a = ps->particles()[0];
  EXPECT_EQ(a.position, (Vec3{1, 2, 3}));
  EXPECT_EQ(a.velocity, (Vec3{0, 0, 4}));
  EXPECT_EQ(a.rotation, (Vec3{90, 0, 270}));
  EXPECT_EQ(a.startSize, 0.5f);
  EXPECT_EQ(a.lifetime, 5.0f);
  EXPECT_EQ(a.startColor, (Color{0, 1, 0, 0.25f}));
  const Particle& b = ps->particles()[1];
  EXPECT_EQ(b.startColor, Color::Blue());
  EXPECT_EQ(b.startSize, 2.0f);
  EXPECT_EQ(b.lifetime, 100.0f);
  EXPECT_EQ(b.rotation, (Vec3{90, 0, 0}));

  // They move with their velocity, and gravity pulls them down.
  ps->gravityModifier = 1.0f;
  // Half a second of gravity gives a downward speed of 4.905, and z moves from 3 to 5 at 4 m/s.
  // The height is just checked to have dropped, because the exact fall depends on how a step
  // orders velocity and position.
  ps->Simulate(0.5f);
  EXPECT_NEAR(ps->particles()[0].velocity.y, -9.81f * 0.5f, 1e-4f);
  EXPECT_NEAR(ps->particles()[0].position.z, 3 + 4 * 0.5f, 1e-4f);
  EXPECT_LT(ps->particles()[0].position.y, 2.0f);
}

TEST_F(ParticleTest, PlayStopClearAndTheEndOfAOneCycleEmitter) {
  ParticleSystem* ps = NewSystem();
  ps->startLifetime = 1.0f;
  ps->rateOverTime = 20;
  EXPECT_FALSE(ps->isPlaying());
  ps->Play();
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_TRUE(ps->isEmitting());
  Run(ps, 0.5f, 0.1f);
  int alive = ps->particleCount();
  EXPECT_GT(alive, 0);

  // Stop: no new particles; the ones alive live out their lives.
  ps->Stop();
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_FALSE(ps->isEmitting());
  // The oldest particle is at most 0.6 s old after this step, below the 1 s lifetime, so any
  // change in the count would come from emission.
  ps->Simulate(0.1f);
  EXPECT_EQ(ps->particleCount(), alive);
  // One more lifetime, enough for even the youngest particle to die.
  Run(ps, 1.0f, 0.1f);
  EXPECT_EQ(ps->particleCount(), 0);

  // Clear empties at once but keeps playing; stop-and-clear does both.
  ps->Play();
  Run(ps, 0.5f, 0.1f);
  ps->Clear();
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_TRUE(ps->isPlaying());
  // Lets new particles appear, so that the stop-and-clear below has something to remove.
  Run(ps, 0.2f, 0.1f);
  ps->Stop(ParticleStopBehavior::StopEmittingAndClear);
  EXPECT_EQ(ps->particleCount(), 0);

  // A one-cycle emitter keeps playing until its last particle has died.
  ps->duration = 0.5f;
  ps->looping = false;
  ps->Play();
  // This ends after the 0.5 s cycle but within the lifetime of what it emitted: emitting is over,
  // playing is not.
  Run(ps, 0.6f, 0.1f);
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_TRUE(ps->isPlaying());
  // Now 1.6 s after Play. The last particle is emitted by 0.5 s and dies by 1.5 s, and with it the
  // playing state ends.
  Run(ps, 1.0f, 0.1f);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isPlaying());
}

TEST_F(ParticleTest, NoMoreThanMaxParticles) {
  ParticleSystem* ps = NewSystem();
  ps->maxParticles = 10;
  ps->startLifetime = 1.0f;
  // Five times the limit. The 40 that do not fit are dropped, not kept for later: once the first
  // ten have died, Emit(5) gives exactly 5.
  ps->bursts = {{0, 50}};
  ps->Play();
  ps->Simulate(0.1f);
  EXPECT_EQ(ps->particleCount(), 10);
  ps->Emit(5);
  EXPECT_EQ(ps->particleCount(), 10);
  ps->Simulate(1.0f);  // all die, room again
  ps->Emit(5);
  EXPECT_EQ(ps->particleCount(), 5);
}

TEST_F(ParticleTest, LocalParticlesFollowTheObjectAndWorldOnesStay) {
  struct Case {
    ParticleSimulationSpace space;
    Vec3 expected;
  } cases[] = {{ParticleSimulationSpace::Local, {20, 0, 1}},
               {ParticleSimulationSpace::World, {10, 0, 1}}};
  for (auto c : cases) {
    ParticleSystem* ps = NewSystem();
    ps->simulationSpace = c.space;
    ps->shape = ParticleShape::Point;
    ps->transform()->SetPosition({10, 0, 0});
    EmitParams at;
    // Both particles start at world (10, 0, 1). The local one is given as an offset from the
    // emitter, the world one as the point itself.
    at.position = c.space == ParticleSimulationSpace::World ? Vec3{10, 0, 1} : Vec3{0, 0, 1};
    ps->Emit(at);
    // The move comes after the emission, which is what separates the spaces: the local particle is
    // carried along to x = 20, the world one stays at 10.
    ps->transform()->SetPosition({20, 0, 0});
    ps->Simulate(0.1f);
    Vec3 w = ps->WorldPosition(ps->particles()[0]);
    EXPECT_NEAR(Vec3::Distance(w, c.expected), 0.0f, 1e-4f) << static_cast<int>(c.space);
  }

  // A turned world emitter sends its shape's direction out turned: a narrow cone up (+y) under a
  // 90-degree turn about z goes sideways.
  ParticleSystem* ps = NewSystem();
  ps->simulationSpace = ParticleSimulationSpace::World;
  ps->shape = ParticleShape::Cone;
  // With no angle and no radius the cone has a single direction and a single start point, so the
  // velocity can be predicted despite the random shape.
  ps->coneAngle = 0;
  ps->shapeRadius = 0;
  ps->startSpeed = 2;
  ps->transform()->SetRotation(Quat::Euler(0, 0, 90));
  ps->Emit(1);
  Vec3 v = ps->particles()[0].velocity;
  // The sign is left open: the test asks that the full speed of 2 goes sideways, not to which
  // side.
  EXPECT_NEAR(std::fabs(v.x), 2.0f, 1e-4f);
  EXPECT_NEAR(v.y, 0.0f, 1e-4f);
}

TEST_F(ParticleTest, ShapesPlaceParticlesInsideThemselves) {
  struct Case {
    ParticleShape shape;
    // The limits are measured from the emitter, which stands at the origin. The point's minY of
    // -1e9 amounts to no lower limit, the sphere reaches down to -2, and the other two stay at or
    // above the emitter.
    float maxDistance, minY;
  } cases[] = {{ParticleShape::Point, 0.0f, -1e9f},
               {ParticleShape::Sphere, 2.0f, -2.0f},
               {ParticleShape::Hemisphere, 2.0f, 0.0f},
               {ParticleShape::Cone, 2.0f, 0.0f}};
  for (auto c : cases) {
    ParticleSystem* ps = NewSystem();
    ps->shape = c.shape;
    ps->shapeRadius = 2.0f;
    ps->startSpeed = 1.0f;
    ps->Emit(200);
    // Nothing is simulated after Emit, so these are the starting positions. The speed must equal
    // startSpeed whichever way the shape sends a particle, even from a single point.
    for (const Particle& p : ps->particles()) {
      ASSERT_LE(p.position.Length(), c.maxDistance + 1e-4f) << static_cast<int>(c.shape);
      ASSERT_GE(p.position.y, c.minY - 1e-4f);
      ASSERT_NEAR(p.velocity.Length(), 1.0f, 1e-3f);
    }
  }
}

TEST_F(ParticleTest, ColourAndSizeFollowTheirCurvesOverLifetime) {
  ParticleSystem* ps = NewSystem();
  ps->startLifetime = 2.0f;
  ps->startSize = 2.0f;
  ps->startColor = Color{1, 0.5f, 0, 1};
  ps->colorOverLifetime.keys = {{0, Color::White()}, {1, Color::White().WithAlpha(0)}};
  // Curve keys run over the fraction of the lifetime, not over seconds, and the curve's value
  // multiplies the start size. At age 0.5 of 2 s the fraction is 0.25, the curve gives 0.5 and the
  // size is 1.0; at age 1.5 it gives 0.75 and the size is 1.5.
  ps->sizeOverLifetime.keys = {{0, 0}, {0.5f, 1}, {1, 0.5f}};
  ps->Emit(1);
  struct Step {
    float dt, alpha, size;
  } steps[] = {{0.0f, 1.0f, 0.0f}, {0.5f, 0.75f, 1.0f}, {0.5f, 0.5f, 2.0f}, {0.5f, 0.25f, 1.5f}};
  for (auto s : steps) {
    ps->Simulate(s.dt);
    const Particle& p = ps->particles()[0];
    Color c = ps->CurrentColor(p);
    EXPECT_NEAR(c.a, s.alpha, 1e-5f) << "age " << p.age;
    // The curve stays white and changes alpha alone, so the start colour's green of 0.5 comes
    // through unchanged.
    EXPECT_NEAR(c.g, 0.5f, 1e-5f);
    EXPECT_NEAR(ps->CurrentSize(p), s.size, 1e-5f) << "age " << p.age;
  }
}

TEST_F(ParticleTest, TheWorldStepsEnabledSystemsWithGameTime) {
  ParticleSystem* ps = NewSystem();
  ps->playOnAwake = true;  // set after AddComponent: still counts
  ps->rateOverTime = 10;
  world.Tick(0.25f);
  world.Tick(0.25f);
  EXPECT_TRUE(ps->isPlaying());
  // Two ticks of 0.25 s at 10 a second.
  EXPECT_EQ(ps->particleCount(), 5);
  EXPECT_EQ(ParticleStepSystem::Of(world).systemCount(), 1);

  world.time().timeScale = 0;
  world.Tick(0.25f);
  EXPECT_EQ(ps->particleCount(), 5) << "frozen game time freezes particles";
  world.time().timeScale = 1;

  // Hiding the object stops and clears; showing it again plays afresh.
  ps->gameObject()->SetActive(false);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isPlaying());
  world.Tick(0.25f);
  EXPECT_EQ(ps->particleCount(), 0);
  ps->gameObject()->SetActive(true);
  // Play is not called here: the emitter starts again through playOnAwake.
  world.Tick(0.25f);
  EXPECT_TRUE(ps->isPlaying());

  // From here on ps points to a destroyed component and must not be used. The last tick checks
  // that the world can still step once the system has left the list.
  world.DestroyImmediate(ps->gameObject());
  EXPECT_EQ(ParticleStepSystem::Of(world).systemCount(), 0);
  world.Tick(0.25f);
}

TEST_F(ParticleTest, BadStepsAreIgnored) {
  ParticleSystem* ps = NewSystem();
  ps->rateOverTime = 10;
  ps->Play();
  // A negative, a NaN and an infinite step. The emitter is playing with a rate set, so a step that
  // was let through could show up in the clock or the count.
  for (float dt : {-1.0f, std::nanf(""), INFINITY}) ps->Simulate(dt);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_EQ(ps->time(), 0.0f);
}

}  // namespace
}  // namespace cubby

namespace cubby {
namespace {

TEST(ParticleFinished, OnlyOnceEmittingIsOverAndTheLastParticleHasDied) {
  World world;
  auto* ps = world.CreateGameObject("fx")->AddComponent<ParticleSystem>();
  // Leaves Play as the one thing that starts this emitter, so the first check sees a system that
  // has not run.
  ps->playOnAwake = false;
  ps->rateOverTime = 0;
  ps->startSpeed = 0;
  ps->startLifetime = 1.0f;
  ps->looping = false;
  ps->duration = 0.5f;
  ps->bursts = {{0.0f, 5}};
  EXPECT_TRUE(ps->isFinished());  // never played
  ps->Play();
  EXPECT_FALSE(ps->isFinished());
  for (int i = 0; i < 6; ++i) ps->Simulate(0.1f);  // the cycle is over, its burst still lives
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_GT(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isFinished());
  // Now 1.6 s in. The burst went out at the start and lives 1 s, so it is gone.
  for (int i = 0; i < 10; ++i) ps->Simulate(0.1f);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_TRUE(ps->isFinished());
  // A stopped looping emitter is finished when its particles are gone.
  ps->looping = true;
  ps->Play();
  ps->Simulate(0.1f);
  ps->Stop();
  // The burst fired again at the start of the new cycle, and its particles are 0.1 s old, so
  // stopping alone does not finish the emitter. Clearing them does.
  EXPECT_FALSE(ps->isFinished());
  ps->Clear();
  EXPECT_TRUE(ps->isFinished());
}

}  // namespace
}  // namespace cubby
