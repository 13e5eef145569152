// The layer collision table: one bit per ordered pair, kept symmetric.
#include "engine/physics/LayerCollisionMatrix.h"

#include <string>

#include "engine/log/Log.h"

namespace cubby {

// Starts with every pair colliding and edits a pair in both layers' rows, so either row gives the
// same answer.
LayerCollisionMatrix::LayerCollisionMatrix() { Reset(); }

void LayerCollisionMatrix::Reset() { rows_.fill(kAllLayers); }

void LayerCollisionMatrix::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) {
    Log::Warning("IgnoreLayerCollision: layer out of range (" + std::to_string(a) + ", " +
                 std::to_string(b) + "); nothing changed");
    return;
  }
  if (ignore) {
    // For a = 3, b = 5 this clears bit 5 of row 3 and bit 3 of row 5.
    rows_[a] &= ~(1u << b);
    rows_[b] &= ~(1u << a);
  } else {
    rows_[a] |= 1u << b;
    rows_[b] |= 1u << a;
  }
}

bool LayerCollisionMatrix::GetIgnoreLayerCollision(int a, int b) const {
  // Collides is false here too, so without this check a bad layer would read as ignored.
  if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
  return !Collides(a, b);
}

}  // namespace cubby
