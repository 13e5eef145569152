// BoosterRig: the boosters' object.
#include "game/boosters/BoosterRig.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/boosters/BoosterMaterials.h"
#include "game/boosters/IgnoreWall.h"
#include "game/boosters/Invisibility.h"
#include "game/boosters/SpeedBooster.h"

namespace cubby::game {

// Builds the object and hands back plain pointers to its components, so callers can start a
// booster without looking it up.
BoosterSet AddBoosters(World& world) {
  GameObject* go = world.CreateGameObject("Boosters");
  BoosterSet set;
  set.speed = go->AddComponent<SpeedBooster>();
  set.invisibility = go->AddComponent<Invisibility>();
  set.invisibility->material = BoosterMaterials::Invisibility();
  set.ignoreWall = go->AddComponent<IgnoreWall>();
  set.ignoreWall->material = BoosterMaterials::IgnoreWall();
  // Must be set here: the component's default of 0 would end the effect on the next frame, while
  // Invisibility already defaults to 5 seconds.
  set.ignoreWall->duration = kIgnoreWallSeconds;
  return set;
}

}  // namespace cubby::game
