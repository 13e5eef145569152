// RescueHider: a marker component with an empty per-frame update. Nothing looks it up; the rescue
// itself is the hider's own test.
#pragma once

#include "engine/scene/Component.h"

namespace cubby::game {

class RescueHider final : public Component {
 public:
  void Update() override {}
};

}  // namespace cubby::game
