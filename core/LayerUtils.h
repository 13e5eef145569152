// The physics layers and masks of the variant game's queries: units that can be caught, seen or
// heard are on "Victim", everything else on "Default".
#pragma once

#include "engine/scene/Layers.h"

namespace cubby::core {

class LayerUtils {
 public:
  // The layer number of "Victim" when isVictim, else of "Default" (-1 when the name is unknown).
  static int GetVictimLayer(bool isVictim);
  // Mask of the "Victim" layer only.
  static LayerMask GetVictimLayerMask();
  // Every layer but "Victim": what blocks a view cone.
  static LayerMask GetRadarAllLayerMask();
  // "Default" and "Victim": what pushes a door.
  static LayerMask GetDoorsLayerMask();
};

}  // namespace cubby::core
