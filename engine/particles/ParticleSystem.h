// The ParticleSystem component: emits, moves and ages particles; Play, Stop, bursts, rate over
// time, and Emit with explicit values.
#pragma once

#include <vector>

#include "engine/math/Math.h"
#include "engine/particles/ParticleTypes.h"
#include "engine/scene/Component.h"

namespace cubby {

enum class ParticleStopBehavior { StopEmitting, StopEmittingAndClear };

// Simulated on the world's Animate phase with game time (world.Service<ParticleStepSystem>()) while
// the component is active and enabled; Simulate() advances it by hand (tests, tools). A
// ParticleSystemRenderer on the same object draws it.
//
// A playing emitter runs cycles of `duration` seconds: bursts fire at their time in each cycle and
// rateOverTime particles a second come in between. A looping emitter starts a new cycle at the end
// of each; a one-cycle emitter stops emitting after it and stops playing once its last particle
// has died. Emit works whether playing or not. Particles beyond maxParticles are not emitted.
//
// Disabling the component (or deactivating its object) stops it and clears its particles;
// enabling it again plays it when playOnAwake is set.
class ParticleSystem : public Component {
 public:
  // --- main settings ---
  float duration = 5.0f;
  bool looping = true;
  // Plays at the first simulated frame after being enabled (so settings made after AddComponent
  // count).
  bool playOnAwake = false;
  FloatRange startLifetime{5.0f};
  FloatRange startSpeed{5.0f};
  FloatRange startSize{1.0f};
  // Start turn in degrees (about the facing axis: rotation.z) and its speed in degrees a second.
  FloatRange startRotation{0.0f};
  FloatRange angularVelocity{0.0f};
  // Added to every particle's start rotation: (90, 0, 0) lays flat quads on the floor.
  Vec3 startRotation3D;
  ColorRange startColor;
  // Multiplies the world's gravity (9.81 m/s² down); 0 floats.
  float gravityModifier = 0.0f;
  ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
  int maxParticles = 1000;
  // 0 takes a seed from the process-wide generator at the first emission.
  uint32_t randomSeed = 0;

  // --- emission ---
  float rateOverTime = 10.0f;
  std::vector<Burst> bursts;

  // --- shape ---
  ParticleShape shape = ParticleShape::Cone;
  float shapeRadius = 1.0f;
  float coneAngle = 25.0f;  // degrees from +y

  // --- over lifetime ---
  Gradient colorOverLifetime;  // multiplies the start colour
  Curve sizeOverLifetime;      // multiplies the start size

  // --- control ---
  // Starts (or restarts, from the beginning of a cycle) emitting. Particles already alive stay.
  void Play();
  void Stop(ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
  // Removes every particle now.
  void Clear();
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return emitting_; }
  // Done with everything it was asked to show: not emitting (stopped, or a one-cycle emitter
  // past its cycle) and no particle left alive. What a pool of effects waits for before taking
  // one back.
  bool isFinished() const {
    return !emitting_ && !(awakePending_ && playOnAwake) && particles_.empty();
  }
  // Seconds into the current cycle.
  float time() const { return time_; }

  // Emits count particles with the emitter's settings (count < 0 is a programmer error, ignored).
  void Emit(int count);
  // Emits count particles with the given overrides.
  void Emit(const EmitParams& params, int count = 1);

  // Advances by dt seconds: ages and moves particles, drops dead ones, then emits what is due.
  // Negative or non-number steps do nothing.
  void Simulate(float dt);

  // --- reading ---
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  // Colour and size now, with the over-lifetime settings applied.
  Color CurrentColor(const Particle& p) const;
  float CurrentSize(const Particle& p) const;
  // Where a particle is in world space.
  Vec3 WorldPosition(const Particle& p) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  void EmitOne(const EmitParams* params);
  void RunEmission(float from, float to);  // within one cycle
  Random& Rng();

  std::vector<Particle> particles_;
  Random rng_;
  bool seeded_ = false;
  bool playing_ = false;
  bool emitting_ = false;
  bool awakePending_ = false;
  float time_ = 0.0f;
  float rateCarry_ = 0.0f;
};

}  // namespace cubby
