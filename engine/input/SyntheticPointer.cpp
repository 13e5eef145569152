// The code-driven finger: its pending events and their delivery at the input feed.
#include "engine/input/SyntheticPointer.h"

#include "engine/input/InputSystem.h"
#include "engine/scene/World.h"

namespace cubby {

SyntheticPointer::SyntheticPointer(World& world, int fingerId)
    : input_(InputSystem::Of(world)), finger_(fingerId) {
  inputAlive_ = input_.lifetime();
  sourceId_ = input_.AddSource([this](std::vector<WindowEvent>& events) { Emit(events); });
}

SyntheticPointer::~SyntheticPointer() {
  if (inputAlive_.expired()) return;
  input_.RemoveSource(sourceId_);
  // A finger taken away while held must not stay down in the input for ever.
  Lift();
  input_.Queue(pending_);
}

void SyntheticPointer::Push(WindowEvent::Type type, Vec2 at) {
  WindowEvent e;
  e.type = type;
  e.pointerId = finger_;
  e.isTouch = true;
  e.x = at.x;
  e.y = at.y;
  pending_.push_back(e);
}

void SyntheticPointer::Hold(Vec2 position) {
  position_ = position;
  if (!down_) {
    down_ = true;
    Push(WindowEvent::Type::PointerDown, position);
    return;
  }
  if (!pending_.empty() && pending_.back().type == WindowEvent::Type::PointerMove) {
    pending_.back().x = position.x;
    pending_.back().y = position.y;
    return;
  }
  Push(WindowEvent::Type::PointerMove, position);
}

void SyntheticPointer::Lift() {
  if (!down_) return;
  down_ = false;
  Push(WindowEvent::Type::PointerUp, position_);
}

void SyntheticPointer::Emit(std::vector<WindowEvent>& events) {
  using T = WindowEvent::Type;
  if (input_.FindTouch(finger_) == nullptr && (down_ || !pending_.empty())) {
    // The input does not know the touch: it forgot it (a pause resets the input) or it ended.
    // A lift would end nothing, and a move would be dropped; the finger is pressed again where
    // it now is, as one still resting on the glass would be.
    while (!pending_.empty() && pending_.front().type == T::PointerUp)
      pending_.erase(pending_.begin());
    if (pending_.empty()) {
      if (down_) Push(T::PointerDown, position_);
    } else if (pending_.front().type == T::PointerMove) {
      pending_.front().type = T::PointerDown;
    }
  }
  events.insert(events.end(), pending_.begin(), pending_.end());
  pending_.clear();
}

}  // namespace cubby
