// The table of layer names.
#include "engine/scene/Layers.h"

#include <array>

namespace cubby {

namespace {
// Keeps the layer names in a table built at compile time and indexed by layer number, and looks
// them up in both directions. Unnamed numbers, such as 3, hold an empty view, which is also the
// result for numbers outside 0 to 31.
constexpr std::array<std::string_view, kLayerCount> kNames = [] {
  std::array<std::string_view, kLayerCount> n{};
  n[Layer::Default] = "Default";
  n[Layer::TransparentFX] = "TransparentFX";
  n[Layer::IgnoreRaycast] = "Ignore Raycast";
  n[Layer::Water] = "Water";
  n[Layer::UI] = "UI";
  n[Layer::Player] = "Player";
  n[Layer::PlayerTrigger] = "PlayerTrigger";
  n[Layer::AI] = "AI";
  n[Layer::AITrigger] = "AITrigger";
  n[Layer::Invisible] = "Invisible";
  n[Layer::Wall] = "Wall";
  n[Layer::Door] = "Door";
  n[Layer::Victim] = "Victim";
  n[Layer::Floor] = "Floor";
  return n;
}();
}  // namespace

int Layers::NameToLayer(std::string_view name) {
  // Without this check an empty name would match the first unnamed slot, 3.
  if (name.empty()) return -1;
  for (int i = 0; i < kLayerCount; ++i)
    if (kNames[i] == name) return i;
  return -1;
}

std::string_view Layers::LayerToName(int layer) {
  return layer >= 0 && layer < kLayerCount ? kNames[layer] : std::string_view{};
}

}  // namespace cubby
