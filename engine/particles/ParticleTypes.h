// The values a particle emitter is set up with: random ranges, colour gradients and size curves,
// bursts, per-call emission overrides, and the particle record itself.
#pragma once

#include <optional>
#include <vector>

#include "engine/math/Math.h"

namespace cubby {

// A value picked uniformly between min and max at each emission (a constant when they are equal).
struct FloatRange {
  float min = 0.0f, max = 0.0f;
  constexpr FloatRange() = default;
  constexpr FloatRange(float v) : min(v), max(v) {}
  constexpr FloatRange(float lo, float hi) : min(lo), max(hi) {}
  float Pick(Random& rng) const { return min == max ? min : rng.Range(min, max); }
};

// A colour picked between two at each emission (channel by channel with one random weight).
struct ColorRange {
  Color min = Color::White(), max = Color::White();
  constexpr ColorRange() = default;
  constexpr ColorRange(Color c) : min(c), max(c) {}
  constexpr ColorRange(Color a, Color b) : min(a), max(b) {}
  Color Pick(Random& rng) const { return min == max ? min : Color::Lerp(min, max, rng.Value()); }
};

// Colour keys over a particle's life (t from 0 at birth to 1 at death), blended linearly and held
// flat before the first and after the last key. No keys means white (no change).
struct Gradient {
  struct Key {
    float t;
    Color color;
  };
  std::vector<Key> keys;  // in increasing t
  bool empty() const { return keys.empty(); }
  Color Evaluate(float t) const;
};

// Value keys over a particle's life, linear between keys, held flat outside; no keys means 1.
struct Curve {
  struct Key {
    float t;
    float value;
  };
  std::vector<Key> keys;  // in increasing t
  bool empty() const { return keys.empty(); }
  float Evaluate(float t) const;
};

// count particles at time seconds into each cycle of the emitter.
struct Burst {
  float time = 0.0f;
  int count = 0;
};

enum class ParticleSimulationSpace {
  Local,  // particles live in the emitter's own space and move with its object
  World,  // particles stay where they were emitted when the object moves
};

// Where new particles start and which way they go, in the emitter's local space.
enum class ParticleShape {
  Point,       // at the origin, in any direction
  Sphere,      // inside a ball of shapeRadius, outwards
  Hemisphere,  // the upper half of that ball, outwards and up
  Cone,        // on a disc of shapeRadius in the xz plane, up (+y) within coneAngle
};

// Per-call overrides for ParticleSystem::Emit. Every field left unset takes the emitter's own
// setting (a random start value, the shape's position and direction). position and velocity are
// in the simulation space (world coordinates for a World emitter).
struct EmitParams {
  std::optional<Vec3> position;
  std::optional<Vec3> velocity;
  // Euler angles in degrees (x, y, z). A billboard uses only z, its turn on screen; a flat quad
  // uses all three (x = 90 lays it on the floor, z then turns it about the vertical).
  std::optional<Vec3> rotation3D;
  std::optional<float> startSize;
  std::optional<float> startLifetime;
  std::optional<Color> startColor;
};

// One live particle.
struct Particle {
  Vec3 position;                 // in the simulation space
  Vec3 velocity;                 // metres per second, in the simulation space
  Vec3 rotation;                 // Euler degrees (see EmitParams::rotation3D)
  float angularVelocity = 0.0f;  // degrees per second added to rotation.z
  float startSize = 1.0f;
  float lifetime = 1.0f;  // seconds it lives
  float age = 0.0f;       // seconds since it was emitted
  Color startColor = Color::White();
  // 0 at birth, 1 at death.
  float normalizedAge() const { return lifetime > 0 ? age / lifetime : 1.0f; }
};

}  // namespace cubby
