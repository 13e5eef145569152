// Which pairs of layers collide: the table behind every query filter, the character mover and
// the trigger pairs, with layer-wide switches that can be turned off and back on exactly.
#pragma once

#include <array>

#include "engine/scene/Layers.h"

namespace cubby {

class LayerCollisionMatrix {
 public:
  // Every pair of layers collides at first.
  LayerCollisionMatrix();

  // Turns collisions between layers a and b off (ignore = true) or back on. Symmetric: (a, b)
  // and (b, a) are one switch. Layers outside [0, 32) are a caller's mistake: logged, ignored.
  void IgnoreLayerCollision(int a, int b, bool ignore = true);
  // True when collisions between a and b are switched off; false for layers out of range.
  bool GetIgnoreLayerCollision(int a, int b) const;
  // Whether a collider on layer a and one on layer b interact (block, or report as a trigger).
  bool Collides(int a, int b) const {
    return a >= 0 && a < kLayerCount && b >= 0 && b < kLayerCount && ((rows_[a] >> b) & 1u);
  }
  // The layers that layer collides with (0 for a layer out of range).
  LayerMask CollisionMask(int layer) const {
    return layer >= 0 && layer < kLayerCount ? rows_[layer] : 0u;
  }
  // Every pair back to colliding.
  void Reset();

  bool operator==(const LayerCollisionMatrix&) const = default;

 private:
  std::array<LayerMask, kLayerCount> rows_{};
};

}  // namespace cubby
