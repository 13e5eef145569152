// What the boosters' routines share: the body-material swap and the "booster" event, each undone
// by a guard that lives in the routine's frame, so a routine stopped early (the level cleared,
// the app quitting) undoes what it did as surely as one that runs to its end.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Object.h"

namespace cubby {
class CharacterRenderer;
class Material;
class World;
}  // namespace cubby

namespace cubby::game {

// Emits "booster" {"name": name, "on": on}.
void EmitBoosterEvent(const std::string& name, bool on);

// Puts material in entry 0 of the renderer's shared materials and puts the replaced one back
// when Restore is called or the guard goes, whichever comes first (nothing when the renderer is
// gone by then or had no material). Two boosters may overlap on one body (walls, then
// invisibility) and end in either order: a swap that ends while a later one is on top hands what
// it replaced to that one, so the body always ends with the material it had before the first.
class BodyMaterialSwap {
 public:
  BodyMaterialSwap(World& world, CharacterRenderer* renderer, std::shared_ptr<Material> material);
  ~BodyMaterialSwap() { Restore(); }
  BodyMaterialSwap(const BodyMaterialSwap&) = delete;
  BodyMaterialSwap& operator=(const BodyMaterialSwap&) = delete;
  void Restore();

  // The swaps of one world in force now (a world service).
  struct Active {
    explicit Active(World& /*world*/) {}
    std::vector<BodyMaterialSwap*> swaps;
  };

 private:
  World* world_;
  Ref<CharacterRenderer> renderer_;
  std::shared_ptr<Material> material_;
  std::shared_ptr<Material> replaced_;
  bool swapped_ = false;
};

// Emits the booster's "on" event now and its "off" event once, at Off or when the guard goes.
class BoosterEventScope {
 public:
  explicit BoosterEventScope(std::string name);
  ~BoosterEventScope() { Off(); }
  BoosterEventScope(const BoosterEventScope&) = delete;
  BoosterEventScope& operator=(const BoosterEventScope&) = delete;
  void Off();

 private:
  std::string name_;
  bool on_ = true;
};

}  // namespace cubby::game
