// TouchUtility: UI hit questions and touch pass-through on a given world.
#include "game/characters/TouchUtility.h"

#include "engine/scene/World.h"
#include "engine/ui/EventSystem.h"

namespace cubby::game {

bool TouchUtility::TouchedUI(const World& world, int fingerId) {
  const EventSystem* events = world.FindService<EventSystem>();
  return events != nullptr && events->IsPointerOverUI(fingerId);
}

int TouchUtility::TouchCount(World& world) { return world.Service<InputSystem>().touchCount(); }

const Touch& TouchUtility::GetTouch(World& world, int index) {
  return world.Service<InputSystem>().GetTouch(index);
}

}  // namespace cubby::game
