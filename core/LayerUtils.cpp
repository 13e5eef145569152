// Layer lookups by name for the variant game's physics queries.
#include "core/LayerUtils.h"

namespace cubby::core {

int LayerUtils::GetVictimLayer(bool isVictim) {
  return Layers::NameToLayer(isVictim ? "Victim" : "Default");
}

LayerMask LayerUtils::GetVictimLayerMask() { return Layers::GetMask("Victim"); }

LayerMask LayerUtils::GetRadarAllLayerMask() { return ~GetVictimLayerMask(); }

LayerMask LayerUtils::GetDoorsLayerMask() { return Layers::GetMask("Default", "Victim"); }

}  // namespace cubby::core
