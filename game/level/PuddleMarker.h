// PuddleMarker: on each "Puddle" object of a level, the puddle's extent and paint colour; the
// footprint behaviour attaches to the same object.
#pragma once

#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace cubby::game {

class PuddleMarker final : public Component {
 public:
  // Extent along x and z in metres.
  Vec2 size{1, 1};
  Color color = Color::White();
};

}  // namespace cubby::game
