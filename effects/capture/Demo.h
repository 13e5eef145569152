// A development component kept with the capture tools: each frame it reads whether the K key went
// down and acts on nothing; a scene places it where ad-hoc experiments hook in.
#pragma once

#include "engine/input/InputSystem.h"
#include "engine/scene/Component.h"
#include "engine/scene/World.h"

namespace cubby::effects {

class Demo : public Component {
 public:
  void Update() override { (void)InputSystem::Of(world()).GetKeyDown("k"); }
};

}  // namespace cubby::effects
