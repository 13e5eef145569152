// HidePositionManager: hide points read from the children and drawn at random.
#include "game/level/HidePositionManager.h"

#include <string>

#include "engine/log/Log.h"
#include "engine/scene/Transform.h"

namespace cubby::game {

// Reads the hide points from the child transforms once, on creation, and hands them out by index.
// Children added or moved afterwards do not change positions.
void HidePositionManager::Awake() {
  current = this;
  Transform* t = transform();
  int n = t->childCount();
  positions.assign(static_cast<size_t>(n), Vec3{});
  for (int i = 0; i < n; ++i) positions[static_cast<size_t>(i)] = t->GetChild(i)->localPosition();
}

Vec3 HidePositionManager::GetRandomPoint(int& resultIndex, int excludeIndex) {
  int n = static_cast<int>(positions.size());
  if (n < 3) {
    Log::Warning("HidePositionManager: " + std::to_string(n) +
                 " hide point(s); a map needs at least three to choose between");
    if (n == 0) {
      resultIndex = 0;
      return Vec3{};
    }
    int index = 0;
    while (index < n && index == excludeIndex) ++index;
    // The search above runs off the end when the sole point is the excluded one: with n = 1 and
    // excludeIndex 0, index reaches 1 and falls back to 0.
    if (index >= n) index = 0;
    resultIndex = index;
    return positions[static_cast<size_t>(index)];
  }
  // At least three points leave two or more candidates, so the redraw can end. With two, only
  // index 0 could be drawn, and excluding it would loop forever.
  Random& random = Random::Global();
  int index = random.Range(0, n - 1);
  while (index == excludeIndex) index = random.Range(0, n - 1);
  resultIndex = index;
  return positions[static_cast<size_t>(index)];
}

}  // namespace cubby::game
