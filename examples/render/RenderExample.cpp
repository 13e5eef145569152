// The render module: meshes built in code, lit materials, per-renderer colours and fog.
// A grid of snowmen (two ellipsoids and a cylinder hat, built once with MeshBuilder) shares one
// mesh and one material; a MaterialPropertyBlock gives each its own tint. Linear fog in the
// background colour swallows the far rows.
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "examples/common/Example.h"

using namespace cubby;

int main(int argc, char** argv) {
  examples::Example ex(argc, argv);
  World& world = ex.world();
  const Color sky = Color::Hex(0xBFDBFE);
  ex.AddCamera({0, 3, -6}, {0, 1, 4}, sky);
  ex.AddBox("Ground", {0, -0.05f, 10}, {30, 0.1f, 30}, Color::Hex(0xF8FAFC));

  RenderSettings& look = RenderSystem::Of(world).settings;
  look.fog = true;
  look.fogColor = sky;
  look.fogStart = 6.0f;
  look.fogEnd = 22.0f;

  MeshBuilder b;
  b.AddEllipsoid({0, 0.45f, 0}, {0.45f, 0.45f, 0.45f}, Color::White());
  b.AddEllipsoid({0, 1.1f, 0}, {0.3f, 0.3f, 0.3f}, Color::White());
  b.AddCylinder({0, 1.33f, 0}, 0.2f, 0.35f, Color::Hex(0x1F2937), Color::Hex(0x374151));
  auto mesh = b.Build("Snowman");
  auto material = Material::Lit(Color::White());

  for (int row = 0; row < 6; ++row)
    for (int column = -2; column <= 2; ++column) {
      GameObject* go = world.CreateGameObject("Snowman");
      go->transform()->SetPosition({column * 1.6f, 0, row * 3.0f});
      auto* renderer = go->AddComponent<MeshRenderer>();
      renderer->mesh = mesh;
      renderer->SetSharedMaterial(material);
      MaterialPropertyBlock tint;
      tint.SetColor("_Color",
                    Color::Lerp(Color::Hex(0xFDE68A), Color::Hex(0xF472B6), (column + 2) / 4.0f));
      renderer->SetPropertyBlock(tint);
    }
  ex.RunFrames(2);
  return ex.Finish();
}
