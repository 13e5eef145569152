// HidePositionManager: the hide points of the current map (one per child object) and the random
// choice of the next one for the computer-controlled characters.
#pragma once

#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace cubby::game {

class HidePositionManager final : public Component {
 public:
  // The manager created last. It is replaced by each new manager and not cleared when that
  // manager goes (the Ref then reads null).
  static inline Ref<HidePositionManager> current;

  // Hide points, one per child object in child order: the children's local positions. Callers use
  // them as world positions, so the manager's object sits at the origin, unrotated, unit scale.
  std::vector<Vec3> positions;

  // On creation: becomes current and reads the children into positions.
  void Awake() override;

  // Picks a hide point other than excludeIndex (the caller's current one, -1 before its first
  // pick), stores its index in resultIndex and returns it. The draw is uniform over indices
  // 0 to n - 2, so the last point is never chosen; a draw equal to excludeIndex is redrawn.
  // With fewer than three points that draw may never succeed, so such a map gets a warning and a
  // deterministic answer: the first index other than excludeIndex, else 0. With no points at all
  // it returns the origin and index 0. Random numbers come from Random::Global().
  // Called by the computer-controlled hider and seeker.
  Vec3 GetRandomPoint(int& resultIndex, int excludeIndex);
};

}  // namespace cubby::game
