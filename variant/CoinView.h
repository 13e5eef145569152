// A coin on the map: it turns while it waits and shakes, then shrinks away, when collected.
#pragma once

#include "engine/scene/Component.h"

namespace cubby::variant {

class CoinView : public Component {
 public:
  float _shakeScaleDuration = 1;
  float _hideScaleDuration = 0.25f;
  int Value = 1;

  void Update() override;
  // Takes the coin off the map (the component is disabled: never tested again).
  void Collect();
};

}  // namespace cubby::variant
