// The boosters' material swap and event guards.
#include "game/boosters/BoosterRoutine.h"

#include <utility>
#include <vector>

#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/World.h"

namespace cubby::game {

// Both guards here undo their work once, through a flag that the explicit call clears before the
// destructor repeats it. Swaps also register in a per-world list, which lets overlapping ones find
// each other when they end out of order.
void EmitBoosterEvent(const std::string& name, bool on) {
  EventLog::Emit("booster", Json{{"name", name}, {"on", on}});
}

BodyMaterialSwap::BodyMaterialSwap(World& world, CharacterRenderer* renderer,
                                   std::shared_ptr<Material> material)
    : world_(&world), renderer_(renderer), material_(std::move(material)) {
  // Returning early leaves swapped_ false, so Restore does nothing.
  if (!renderer) return;
  std::vector<std::shared_ptr<Material>> materials = renderer->sharedMaterials();
  if (materials.empty()) {
    Log::Warning("booster: the body renderer has no material to swap; the look stays");
    return;
  }
  replaced_ = materials[0];
  materials[0] = material_;
  renderer->SetSharedMaterials(std::move(materials));
  swapped_ = true;
  world.Service<Active>().swaps.push_back(this);
}

void BodyMaterialSwap::Restore() {
  if (!swapped_) return;
  swapped_ = false;
  Active* active = world_->FindService<Active>();
  // Removes the pointer before the guard dies, or the list would keep a dangling one.
  if (active) std::erase(active->swaps, this);
  CharacterRenderer* renderer = renderer_.Get();
  if (!renderer) return;
  std::vector<std::shared_ptr<Material>> materials = renderer->sharedMaterials();
  if (materials.empty()) return;
  if (materials[0] != material_ && active) {
    // A later swap lies over this one: it puts back what this one replaced when it ends.
    for (BodyMaterialSwap* later : active->swaps)
      if (later->renderer_ == renderer && later->replaced_ == material_) {
        // In that example invisibility now holds A instead of W, so its own end brings back A.
        later->replaced_ = replaced_;
        return;
      }
  }
  materials[0] = replaced_;
  renderer->SetSharedMaterials(std::move(materials));
}

BoosterEventScope::BoosterEventScope(std::string name) : name_(std::move(name)) {
  EmitBoosterEvent(name_, true);
}

void BoosterEventScope::Off() {
  if (!on_) return;
  on_ = false;
  EmitBoosterEvent(name_, false);
}

}  // namespace cubby::game
