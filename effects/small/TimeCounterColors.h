// TimeCounterColors: the three colours of a time display.
#pragma once

#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace cubby::effects {

// No behaviour: a time display reads the colours it shows time in from here.
class TimeCounterColors : public Component {
 public:
  Color regular = Color::White();
  Color green = Color::Green();
  Color pink = Color::Hex(0xFF6FB5);
};

}  // namespace cubby::effects
