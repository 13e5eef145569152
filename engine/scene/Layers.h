// The project's named layers (shared by physics queries and camera culling) and layer masks.
#pragma once

#include <cstdint>
#include <string_view>

namespace cubby {

// A layer mask: bit n stands for layer n.
using LayerMask = uint32_t;
inline constexpr int kLayerCount = 32;
inline constexpr LayerMask kAllLayers = 0xffffffffu;

// The fixed layer numbers of this project. Numbers not listed are free for more layers.
namespace Layer {
inline constexpr int Default = 0;
inline constexpr int TransparentFX = 1;
inline constexpr int IgnoreRaycast = 2;
inline constexpr int Water = 4;
inline constexpr int UI = 5;
inline constexpr int Player = 8;
inline constexpr int PlayerTrigger = 9;
inline constexpr int AI = 10;
inline constexpr int AITrigger = 11;
inline constexpr int Invisible = 12;
inline constexpr int Wall = 13;
inline constexpr int Door = 14;
inline constexpr int Victim = 15;
inline constexpr int Floor = 16;
}  // namespace Layer

namespace Layers {
// The layer number of a name ("Default", "Player", "PlayerTrigger", "AI", "AITrigger",
// "Invisible", "Wall", "Door", "Victim", "Floor", ...), or -1 when no layer has that name.
int NameToLayer(std::string_view name);
// The name of layer n, or "" when it has none.
std::string_view LayerToName(int layer);
// Mask of the named layers; unknown names add no bit.
template <typename... Names>
LayerMask GetMask(Names... names) {
  LayerMask m = 0;
  for (std::string_view n : {std::string_view(names)...}) {
    int l = NameToLayer(n);
    if (l >= 0) m |= 1u << l;
  }
  return m;
}
inline constexpr LayerMask MaskOf(int layer) { return layer >= 0 && layer < 32 ? 1u << layer : 0u; }
}  // namespace Layers

}  // namespace cubby
