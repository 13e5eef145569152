// CoinMarker: on each "Coin" object of a level, the coins paid when it is picked up; the coin's
// pickup behaviour attaches to the same object.
#pragma once

#include "engine/scene/Component.h"

namespace cubby::game {

class CoinMarker final : public Component {
 public:
  int value = 1;
};

}  // namespace cubby::game
