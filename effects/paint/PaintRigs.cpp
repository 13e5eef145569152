// The puddle trigger and the footprint emitters.
#include "effects/paint/PaintRigs.h"

#include "effects/paint/FootPrintShader.h"
#include "effects/paint/FootStepParticleController.h"
#include "effects/paint/PaintFootStep.h"
#include "effects/paint/PaintPuddle.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemRenderer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/World.h"

namespace cubby::effects {

// Assembles the two halves of the paint effect: a puddle's trigger with its colour, and a
// character's print and splat emitters with the controller that drives them. PaintPuddle finds
// that controller through the character's rigid body, so AddFootSteps must be given the body's own
// object.
PaintPuddle* AddPaintPuddle(GameObject& puddle, Renderer* surface, Color color) {
  auto* box = puddle.AddComponent<BoxCollider>();
  box->SetTrigger(true);
  auto* paint = puddle.AddComponent<PaintPuddle>();
  paint->renderer = surface;
  paint->color = color;
  return paint;
}

FootStepParticleController* AddFootSteps(GameObject& character, Component* owner,
                                         float printSize) {
  World& world = character.world();

  GameObject* steps = world.CreateGameObject("FootSteps", character.transform());
  steps->AddComponent<PaintFootStep>();
  auto* print = steps->AddComponent<ParticleSystem>();
  // World space leaves prints where they were made while the emitter moves with the character.
  print->simulationSpace = ParticleSimulationSpace::World;
  // No prints come from the emitter itself; the controller's Emit calls make them.
  print->rateOverTime = 0.0f;
  print->looping = true;
  print->startSpeed = 0.0f;
  print->startSize = printSize;
  // With a 5 second fade this allows 24 prints a second, about 19 m/s at 0.8 m spacing.
  print->maxParticles = 120;
  // Fully there for most of its life, gone in the last fifth.
  print->colorOverLifetime.keys = {{0.0f, Color::White()},
                                   {0.8f, Color::White()},
                                   {1.0f, Color{1, 1, 1, 0}}};
  auto* printRenderer = steps->AddComponent<ParticleSystemRenderer>();
  printRenderer->renderMode = ParticleRenderMode::Flat;
  printRenderer->SetSharedMaterial(FootPrintMaterial());

  GameObject* splatObject = world.CreateGameObject("FootSplat", character.transform());
  splatObject->transform()->SetLocalPosition({0, 0.05f, 0});
  auto* splat = splatObject->AddComponent<ParticleSystem>();
  splat->simulationSpace = ParticleSimulationSpace::World;
  splat->rateOverTime = 0.0f;
  splat->looping = true;
  splat->shape = ParticleShape::Hemisphere;
  splat->shapeRadius = 0.5f * printSize;
  splat->startSpeed = {1.0f, 2.2f};
  // Drop sizes scale with the print: 0.1 and 0.2 at printSize 0.6, doubled at 1.2.
  splat->startSize = {0.1f * printSize / 0.6f, 0.2f * printSize / 0.6f};
  // Splats need a lifetime here because the controller passes only their colour; prints receive
  // fadeDuration with each Emit.
  splat->startLifetime = {0.3f, 0.5f};
  splat->gravityModifier = 1.5f;
  splat->maxParticles = 40;
  splat->sizeOverLifetime.keys = {{0.0f, 1.0f}, {1.0f, 0.4f}};
  splatObject->AddComponent<ParticleSystemRenderer>()->SetSharedMaterial(
      ParticleSystemRenderer::DefaultMaterial());

  auto* controller = character.AddComponent<FootStepParticleController>();
  controller->hider = owner;
  // Show and Hide switch the emitters through these two references.
  controller->particleSystemFootStep = print;
  controller->particleSystemFootSplat = splat;
  return controller;
}

}  // namespace cubby::effects
