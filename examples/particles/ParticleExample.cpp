// The particles module: a fountain emitting over time and a burst, under gravity, with colour
// and size over their lifetime, drawn as camera-facing quads.
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "examples/common/Example.h"

using namespace cubby;

int main(int argc, char** argv) {
  examples::Example ex(argc, argv);
  ex.AddCamera({0, 3, -9}, {0, 2.5f, 0}, Color::Hex(0x1E1B4B));
  ex.AddBox("Basin", {0, 0.15f, 0}, {2.2f, 0.3f, 2.2f}, Color::Hex(0x64748B));

  GameObject* go = ex.world().CreateGameObject("Fountain");
  go->transform()->SetPosition({0, 0.3f, 0});
  auto* fountain = go->AddComponent<ParticleSystem>();
  go->AddComponent<ParticleSystemRenderer>()->renderMode = ParticleRenderMode::Billboard;
  fountain->randomSeed = 7;  // the same picture every run
  fountain->shape = ParticleShape::Cone;
  fountain->coneAngle = 15.0f;
  fountain->shapeRadius = 0.2f;
  fountain->startSpeed = {6.0f, 8.0f};
  fountain->startLifetime = {1.2f, 1.6f};
  fountain->startSize = {0.15f, 0.3f};
  fountain->startColor = {Color::Hex(0x67E8F9), Color::Hex(0xF0ABFC)};
  fountain->gravityModifier = 1.0f;
  fountain->rateOverTime = 120.0f;
  fountain->simulationSpace = ParticleSimulationSpace::World;
  fountain->colorOverLifetime.keys = {{0.0f, Color::White()}, {1.0f, Color{1, 1, 1, 0}}};
  fountain->sizeOverLifetime.keys = {{0.0f, 0.5f}, {0.2f, 1.0f}, {1.0f, 0.3f}};
  fountain->Play();
  fountain->Emit(60);  // a burst at the start, on top of the steady rate

  ex.RunFrames(45);
  return ex.Finish();
}
