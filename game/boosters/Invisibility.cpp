// Invisibility: the routine and its undo.
#include "game/boosters/Invisibility.h"

#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/boosters/BoosterRoutine.h"
#include "game/characters/Hider.h"

namespace cubby::game {

namespace {

// Makes the hider catchable again when the routine's frame goes, if it still exists.
struct CatchableAgain {
  Ref<Hider> hider;
  ~CatchableAgain() {
    if (Hider* h = hider.Get()) h->canBeCaught = true;
  }
};

}  // namespace

Routine Invisibility::MakeHiderInvisibleForSeconds(Hider& hider, float seconds) {
  BoosterEventScope event(kName);
  BodyMaterialSwap swap(world(), hider.skinnedMeshRenderer.Get(), material);
  hider.canBeCaught = false;
  CatchableAgain again{Ref<Hider>(&hider)};
  co_await WaitSeconds{seconds};
  swap.Restore();
  if (Hider* h = again.hider.Get()) h->canBeCaught = true;
  event.Off();
}

void Invisibility::ApplyToTarget(Hider& hider) {
  StartRoutine(MakeHiderInvisibleForSeconds(hider, duration));
}

}  // namespace cubby::game
