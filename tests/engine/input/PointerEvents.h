// Pointer events as the window hands them to the input: pointer 0 is the mouse, any other a
// finger.
#pragma once

#include "engine/math/Math.h"
#include "engine/platform/Window.h"

namespace cubby::testing {

inline WindowEvent PointerEvent(WindowEvent::Type type, int pointerId, Vec2 at) {
  WindowEvent e;
  e.type = type;
  e.pointerId = pointerId;
  e.isTouch = pointerId != 0;
  e.x = at.x;
  e.y = at.y;
  return e;
}

}  // namespace cubby::testing
