// FootStepParticleController: on a character, the trail of coloured footprints it leaves after
// walking out of a paint puddle. Prints come every spawnFootStepDistanceThreshold metres, lie flat
// turned with the character, and fade as the paint on its feet wears off; the prints of the first
// half of the wear-off time also throw a small splat.
#pragma once

#include <functional>
#include <string>

#include "engine/math/Math.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Component.h"
#include "engine/scene/EventLogBridge.h"
#include "engine/scene/Object.h"
#include "engine/scene/Signal.h"

namespace cubby::effects {

// Sits on the character's root object (the object of its rigid body, where PaintPuddle looks for
// it); the character's position and heading are that object's. Hidden (disabled, emitters
// inactive) until a puddle calls Show.
class FootStepParticleController : public Component {
 public:
  // A callback with no arguments returning bool.
  using PredicateVoid = std::function<bool()>;

  // The character this trail belongs to (its Hider or Seeker component); names the character in
  // the "footprint" event, nothing else.
  Ref<Component> hider;
  // Declared hook; never called.
  PredicateVoid CheckOnGround;
  // Metres the character must cover (strictly more) before the next print; shared by the class.
  static inline float spawnFootStepDistanceThreshold = 0.8f;
  // Emits the prints (a World-space emitter drawn as flat quads).
  Ref<ParticleSystem> particleSystemFootStep;
  // Emits the splats.
  Ref<ParticleSystem> particleSystemFootSplat;
  // Where the last print was made (or where the trail started).
  Vec3 previousPosition{};
  // Copied from the puddle by Show.
  float stickDuration = 0.0f;
  float fadeDuration = 0.0f;
  Color color{0, 0, 0, 0};
  // Seconds since the trail started.
  float time = 0.0f;
  // Seconds after which the trail ends: stickDuration + fadeDuration + 0.25.
  float totalDuration = 0.0f;
  // New prints may be made.
  bool canSpawn = false;

  // Starts a fresh trail in color: enables the component, prints from the current position on,
  // activates and plays both emitters. Prints already on the floor stay.
  void Show(Color color, float stickDuration, float fadeDuration);
  // No more prints (the character is in a puddle); the trail's clock keeps running.
  void StopSpawning();
  // Disables the component, stops both emitters and deactivates their objects (which clears
  // their particles).
  void Hide();

  // The start colour of a print made `time` seconds into a trail: the paint colour with alpha
  // 1 - k^3, k = min(1, time / stickDuration), each channel rounded to 8 bits.
  static Color PrintColor(Color paint, float time, float stickDuration);

  void Awake() override;
  void Update() override;

  // Every print, as it is made: where and in which start colour.
  Signal<Vec3, Color> OnFootPrint;

 private:
  void LogPrint();

  // The log's sample of OnFootPrint: the first print of each trail and then at most one per
  // second of trail time, named by the character's object.
  Signal<std::string> footprintLogged_;
  EventLogBridge log_;
  float lastLoggedAt_ = 0.0f;
  bool loggedThisTrail_ = false;
};

}  // namespace cubby::effects
