// The footstep trail: spacing, fade, splats and the trail's end.
#include "effects/paint/FootStepParticleController.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"

namespace cubby::effects {

namespace {

// Seconds past stickDuration + fadeDuration the trail lasts, so the last visible prints (made at
// stickDuration at the latest) have died before the emitters are switched off.
constexpr float kTrailMargin = 0.25f;
// The log gets a trail's first print and then one print a second at most.
constexpr float kLogInterval = 1.0f;

float To8Bits(float v) { return std::round(std::clamp(v, 0.0f, 1.0f) * 255.0f) / 255.0f; }

void ActivateAndPlay(ParticleSystem* ps) {
  if (!ps) return;
  ps->gameObject()->SetActive(true);
  ps->Play();
}

void StopAndDeactivate(ParticleSystem* ps) {
  if (!ps) return;
  ps->Stop();
  ps->gameObject()->SetActive(false);
}

}  // namespace

Color FootStepParticleController::PrintColor(Color paint, float time, float stickDuration) {
  float k = stickDuration > 0.0f ? std::min(1.0f, time / stickDuration) : 1.0f;
  if (!(k >= 0.0f)) k = 0.0f;  // negative or NaN time: fresh paint
  return Color{To8Bits(paint.r), To8Bits(paint.g), To8Bits(paint.b), To8Bits(1.0f - k * k * k)};
}

void FootStepParticleController::Awake() {
  log_.Forward(footprintLogged_, "footprint", {"character"});
}

void FootStepParticleController::Show(Color c, float stick, float fade) {
  SetEnabled(true);
  canSpawn = true;
  previousPosition = transform()->position();
  color = c;
  stickDuration = stick;
  fadeDuration = fade;
  time = 0.0f;
  totalDuration = stickDuration + fadeDuration + kTrailMargin;
  loggedThisTrail_ = false;
  ActivateAndPlay(particleSystemFootStep.Get());
  ActivateAndPlay(particleSystemFootSplat.Get());
}

void FootStepParticleController::StopSpawning() { canSpawn = false; }

void FootStepParticleController::Hide() {
  SetEnabled(false);
  StopAndDeactivate(particleSystemFootStep.Get());
  StopAndDeactivate(particleSystemFootSplat.Get());
}

void FootStepParticleController::Update() {
  Transform* t = transform();
  Vec3 p = t->position();
  if (canSpawn && Vec3::Distance(previousPosition, p) > spawnFootStepDistanceThreshold) {
    float k = stickDuration > 0.0f ? std::min(1.0f, time / stickDuration) : 1.0f;
    previousPosition = p;
    Color start = PrintColor(color, time, stickDuration);
    if (ParticleSystem* steps = particleSystemFootStep.Get()) {
      EmitParams e;
      e.position = p;
      e.rotation3D = Vec3{90.0f, 0.0f, 360.0f - HeadingOf(t->forward())};
      e.startLifetime = fadeDuration;
      e.startColor = start;
      steps->Emit(e);
    }
    if (k < 0.5f) {
      if (ParticleSystem* splat = particleSystemFootSplat.Get()) {
        EmitParams e;
        e.startColor = start;
        splat->Emit(e);
      }
    }
    OnFootPrint.Emit(p, start);
    LogPrint();
  }
  time += Component::time().deltaTime;
  if (time > totalDuration) Hide();
}

void FootStepParticleController::LogPrint() {
  if (loggedThisTrail_ && time - lastLoggedAt_ < kLogInterval) return;
  loggedThisTrail_ = true;
  lastLoggedAt_ = time;
  Component* owner = hider.Get();
  footprintLogged_.Emit(owner ? owner->gameObject()->name() : gameObject()->name());
}

}  // namespace cubby::effects
