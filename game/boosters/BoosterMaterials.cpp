// The boosters' body materials.
#include "game/boosters/BoosterMaterials.h"

#include "engine/math/Math.h"
#include "engine/render/Material.h"

namespace cubby::game::BoosterMaterials {

std::shared_ptr<Material> Invisibility() {
  auto m = Material::Lit(Color{0.78f, 0.93f, 1.0f, 0.35f}, "BoosterInvisible");
  m->SetBlend(BlendMode::Alpha);
  return m;
}

std::shared_ptr<Material> IgnoreWall() {
  auto m = Material::Lit(Color{0.62f, 0.45f, 1.0f, 0.8f}, "BoosterIgnoreWall");
  m->SetBlend(BlendMode::Alpha);
  // Drawn over the wall it is inside of, so the player never loses sight of the character.
  m->zTest = false;
  m->renderQueue = RenderQueue::Overlay;
  return m;
}

}  // namespace cubby::game::BoosterMaterials
