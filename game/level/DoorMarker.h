// DoorMarker: on each "Door" object of a level, whether characters walk through it (navigation
// leaves a passable doorway open; sight is blocked either way).
#pragma once

#include "engine/scene/Component.h"

namespace cubby::game {

class DoorMarker final : public Component {
 public:
  bool passable = true;
};

}  // namespace cubby::game
