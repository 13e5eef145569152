// IgnoreWall: the routine, its layer switches and its undo.
#include "game/boosters/IgnoreWall.h"

#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "game/boosters/BoosterRoutine.h"
#include "game/boosters/LayerCollisionSwitch.h"
#include "game/characters/Hider.h"
#include "game/characters/Seeker.h"

namespace cubby::game {

// Guards in the coroutine's frame hold the whole effect, so destroying the frame during the wait
// undoes it through their destructors. The public overloads only pick the object, renderer and
// trigger out of a hider or seeker, and ApplyToTarget starts the result on this component.
Routine IgnoreWall::WalkThroughWalls(GameObject& character, CharacterRenderer* body,
                                     Collider* trigger, float seconds) {
  BoosterEventScope event(kName);
  BodyMaterialSwap swap(world(), body, material);
  LayerCollisionSwitch walls(world(), character.layer(), Layers::NameToLayer("Wall"));
  // Without a trigger, the character's own layer stands in for it.
  const int triggerLayer = trigger ? trigger->gameObject()->layer() : character.layer();
  LayerCollisionSwitch doors(world(), triggerLayer, Layers::NameToLayer("Door"));
  co_await WaitSeconds{seconds};
  // Undone explicitly so that the "off" event comes last, after collisions and material are back;
  // the destructors then find nothing to do.
  walls.Restore();
  doors.Restore();
  swap.Restore();
  event.Off();
}

Routine IgnoreWall::MakeHiderInvisibleForSeconds(Hider& hider, float seconds) {
  return WalkThroughWalls(*hider.gameObject(), hider.skinnedMeshRenderer.Get(),
                          hider.mainCollider.Get(), seconds);
}

Routine IgnoreWall::MakeHiderInvisibleForSeconds(Seeker& seeker, float seconds) {
  return WalkThroughWalls(*seeker.gameObject(), seeker.skinnedMeshRenderer.Get(),
                          seeker.mainCollider.Get(), seconds);
}

// The duration is passed by value, so changing it later does not alter a running effect.
void IgnoreWall::ApplyToTarget(Hider& hider) {
  StartRoutine(MakeHiderInvisibleForSeconds(hider, duration));
}

void IgnoreWall::ApplyToTarget(Seeker& seeker) {
  StartRoutine(MakeHiderInvisibleForSeconds(seeker, duration));
}

}  // namespace cubby::game
