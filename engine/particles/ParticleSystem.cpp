// Emission, the per-step particle update and the emitter's play state.
#include "engine/particles/ParticleSystem.h"

#include <cassert>
#include <cmath>

#include "engine/particles/ParticleStepSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace cubby {

namespace {
constexpr float kGravity = 9.81f;

// A random unit direction within angleDeg of +y.
Vec3 InCone(Random& rng, float angleDeg) {
  // Drawing y evenly between the cosine of the angle and 1 spreads directions evenly over the
  // spherical cap. An angle of 0 gives straight up, 180 the whole sphere.
  float cosMax = std::cos(Clamp(angleDeg, 0.0f, 180.0f) * kDeg2Rad);
  float y = rng.Range(cosMax, 1.0f);
  float a = rng.Range(0.0f, 2.0f * kPi);
  // Rounding could push 1 - y * y just below zero, and the square root would then be NaN.
  float r = std::sqrt(std::fmax(0.0f, 1.0f - y * y));
  return {r * std::cos(a), y, r * std::sin(a)};
}
}  // namespace

Random& ParticleSystem::Rng() {
  // Seeding waits for the first draw, so a randomSeed set after construction counts. Once seeded,
  // later changes to it have no effect, and Play does not restart the sequence.
  if (!seeded_) {
    rng_.Seed(randomSeed != 0 ? randomSeed : Random::Global().NextU32());
    seeded_ = true;
  }
  return rng_;
}

void ParticleSystem::Play() {
  playing_ = true;
  emitting_ = true;
  awakePending_ = false;
  time_ = 0.0f;
  rateCarry_ = 0.0f;
}

void ParticleSystem::Stop(ParticleStopBehavior behavior) {
  emitting_ = false;
  awakePending_ = false;
  if (behavior == ParticleStopBehavior::StopEmittingAndClear) Clear();
  // After StopEmitting the live particles remain and Simulate goes on ageing them, although
  // isPlaying() is already false.
  playing_ = false;
}

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) {
  assert(count >= 0 && "Emit with a negative count: check the caller's arithmetic");
  for (int i = 0; i < count; ++i) EmitOne(nullptr);
}

void ParticleSystem::Emit(const EmitParams& params, int count) {
  assert(count >= 0 && "Emit with a negative count: check the caller's arithmetic");
  for (int i = 0; i < count; ++i) EmitOne(&params);
}

void ParticleSystem::EmitOne(const EmitParams* params) {
  // Checked before any random draw, so a full emitter does not advance its random sequence.
  if (particleCount() >= maxParticles) return;
  Random& rng = Rng();
  // Shape: position and direction in local space.
  Vec3 pos, dir;
  switch (shape) {
    case ParticleShape::Point:
      dir = rng.InsideUnitSphere().Normalized();
      if (dir == Vec3{}) dir = Vec3::Up();
      break;
    case ParticleShape::Sphere:
    case ParticleShape::Hemisphere: {
      Vec3 v = rng.InsideUnitSphere();
      // Folding the lower half upwards keeps the points evenly spread over the half ball.
      if (shape == ParticleShape::Hemisphere) v.y = std::fabs(v.y);
      pos = v * shapeRadius;
      dir = v.Normalized();
      if (dir == Vec3{}) dir = Vec3::Up();
      break;
    }
    case ParticleShape::Cone: {
      Vec2 d = rng.InsideUnitCircle() * shapeRadius;
      pos = {d.x, 0.0f, d.y};
      dir = InCone(rng, coneAngle);
      break;
    }
  }
  Particle p;
  float speed = startSpeed.Pick(rng);
  // World particles take the transform once, here, and stay behind when the emitter moves. Local
  // ones follow it, since WorldPosition applies the transform on each read.
  if (simulationSpace == ParticleSimulationSpace::World) {
    p.position = transform()->TransformPoint(pos);
    p.velocity = transform()->TransformDirection(dir) * speed;
  } else {
    p.position = pos;
    p.velocity = dir * speed;
  }
  p.rotation = startRotation3D + Vec3{0, 0, startRotation.Pick(rng)};
  p.angularVelocity = angularVelocity.Pick(rng);
  p.startSize = startSize.Pick(rng);
  p.lifetime = startLifetime.Pick(rng);
  p.startColor = startColor.Pick(rng);
  // Overrides replace values already drawn, so they leave the random sequence unchanged. Position
  // and velocity are stored unconverted and must be given in the simulation space.
  if (params) {
    if (params->position) p.position = *params->position;
    if (params->velocity) p.velocity = *params->velocity;
    if (params->rotation3D) p.rotation = *params->rotation3D;
    if (params->startSize) p.startSize = *params->startSize;
    if (params->startLifetime) p.lifetime = *params->startLifetime;
    if (params->startColor) p.startColor = *params->startColor;
  }
  // A particle that cannot live is not emitted at all.
  if (!(p.lifetime > 0.0f)) return;
  particles_.push_back(p);
}

void ParticleSystem::RunEmission(float from, float to) {
  // The range is half open, so a burst on the boundary between two steps fires once. One timed
  // exactly at the cycle's end never fires.
  for (const Burst& b : bursts)
    if (b.time >= from && b.time < to && b.count > 0) Emit(b.count);
  if (rateOverTime > 0.0f) {
    // The fraction left over is carried to the next step. At 10 a second and steps of 0.25 s, the
    // first step makes 2.5, emits 2 and keeps 0.5; the second reaches 3 and emits 3.
    rateCarry_ += rateOverTime * (to - from);
    int n = static_cast<int>(rateCarry_);
    rateCarry_ -= static_cast<float>(n);
    Emit(n);
  }
}

void ParticleSystem::Simulate(float dt) {
  // A zero step passes and can still start a pending play. An infinite one would keep a looping
  // emitter in the cycle loop below forever.
  if (!(dt >= 0.0f) || !std::isfinite(dt)) return;
  if (awakePending_ && playOnAwake) Play();
  awakePending_ = false;

  // Age, move and drop. Gravity pulls along world down, whatever the emitter's space.
  Vec3 g{0.0f, -kGravity * gravityModifier, 0.0f};
  // Local particles hold velocities in the emitter's space, so the world's down has to be turned
  // into it.
  if (simulationSpace == ParticleSimulationSpace::Local && gravityModifier != 0.0f)
    g = transform()->InverseTransformDirection(g);
  Vec3 dv = g * dt;
  size_t live = 0;
  // Survivors are shifted down over the dead in one pass, which keeps their order. Emission comes
  // afterwards, so new particles keep age 0 until the next step.
  for (size_t i = 0; i < particles_.size(); ++i) {
    Particle& p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) continue;
    p.velocity += dv;
    p.position += p.velocity * dt;
    p.rotation.z += p.angularVelocity * dt;
    if (live != i) particles_[live] = p;
    ++live;
  }
  particles_.resize(live);

  // Emission over [time_, time_ + dt), cycle by cycle (a long step may span several).
  if (emitting_) {
    // The floor keeps a zero duration from looping endlessly, as each pass must use up some of the
    // step.
    const float cycle = std::fmax(duration, 0.01f);
    float left = dt;
    while (emitting_) {
      // With duration 5, time_ 4.75 and a step of 0.5, the first pass covers 4.75 to 5 and the
      // second covers 0 to 0.25 of the next cycle.
      float end = std::fmin(time_ + left, cycle);
      RunEmission(time_, end);
      left -= end - time_;
      time_ = end;
      if (time_ < cycle) break;
      if (!looping) {
        emitting_ = false;
        break;
      }
      time_ = 0.0f;
      // The step ended exactly on the cycle's end, so bursts at time 0 wait for the next step.
      if (left <= 0.0f) break;
    }
  }
  if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

Color ParticleSystem::CurrentColor(const Particle& p) const {
  return colorOverLifetime.empty() ? p.startColor
                                   : p.startColor * colorOverLifetime.Evaluate(p.normalizedAge());
}

float ParticleSystem::CurrentSize(const Particle& p) const {
  return sizeOverLifetime.empty() ? p.startSize
                                  : p.startSize * sizeOverLifetime.Evaluate(p.normalizedAge());
}

Vec3 ParticleSystem::WorldPosition(const Particle& p) const {
  return simulationSpace == ParticleSimulationSpace::World
             ? p.position
             : transform()->TransformPoint(p.position);
}

void ParticleSystem::OnEnable() {
  ParticleStepSystem::Of(world()).Add(this);
  awakePending_ = true;
}

void ParticleSystem::OnDisable() {
  // Disabling during the particle step is allowed for: Remove then only nulls the slot.
  ParticleStepSystem::Of(world()).Remove(this);
  Stop(ParticleStopBehavior::StopEmittingAndClear);
}

}  // namespace cubby
