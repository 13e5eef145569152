// The UI event system: pointer raycasts against the UI (topmost first), press/release/click and
// drag delivery to handler components, and whether a pointer is over the UI.
#pragma once

#include <map>
#include <string_view>

#include "engine/math/Math.h"
#include "engine/platform/Window.h"
#include "engine/scene/Object.h"
#include "engine/scene/WorldSystem.h"

namespace cubby {

class GameObject;
class World;

struct PointerEventData {
  int pointerId = 0;
  Vec2 position;       // screen pixels, origin bottom-left
  Vec2 delta;          // since the previous event of this pointer
  Vec2 pressPosition;  // where it went down
};

// Components that want pointer events derive from these besides Component. The event system
// finds them on the hit object or its nearest ancestor that has one.
class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData& e) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  // Sent to the object that got the press, wherever the pointer is released.
  virtual void OnPointerUp(const PointerEventData& e) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  // Sent when the pointer is released over the same handler it was pressed on.
  virtual void OnPointerClick(const PointerEventData& e) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  // Sent to the pressed object for every move while the pointer is down.
  virtual void OnDrag(const PointerEventData& e) = 0;
};

// One per world (world.Service<EventSystem>()). The UI system feeds it every pointer event of the
// frame, in order, right after InputSystem::Feed. Raycasts see the UI as it was last laid out: the
// rectangles' current values, active objects only, raycast-target graphics whose canvas groups
// block raycasts; the hit is the graphic drawn last (canvases by sort order, then hierarchy order).
class EventSystem : public WorldSystem<EventSystem> {
 public:
  explicit EventSystem(World& world);

  // Applies one pointer event (down, move, up; others are ignored).
  void Process(const WindowEvent& e);

  // The object of the topmost raycast-target graphic under the screen point, or null.
  GameObject* Raycast(Vec2 screen) const;
  // True when the pointer is over a UI element now: a finger that is down (or the mouse, pressed
  // or not, for pointer 0) whose current position hits a raycast target. False for unknown
  // pointers and when there is no UI.
  bool IsPointerOverUI(int pointerId) const;
  // The object that received this pointer's press, or null.
  GameObject* pressedObject(int pointerId) const;

  // The screen centre of the shown UI object with that name; false when no active UI object has
  // it.
  bool ScreenPointOf(std::string_view name, Vec2& out) const;
  // Where a finger would tap the named element: its screen centre, when a touch there reaches it.
  // A touch reaches it when the topmost raycast target under the centre is the element, lies
  // inside it, or holds it (a label inside a button). False when no such element is shown, or it
  // is covered, fully transparent, not a raycast target nor inside one, or off screen.
  bool TapPoint(std::string_view name, Vec2& out) const;

 private:
  struct PointerState {
    Vec2 position;
    Vec2 pressPosition;
    bool down = false;
    Ref<GameObject> press;  // the object whose handlers got the press
    Ref<GameObject> click;  // the object that would get the click
  };
  std::map<int, PointerState> pointers_;
};

}  // namespace cubby
