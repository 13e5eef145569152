// LevelView: the level's navigation data follows the level's lifetime.
#include "variant/LevelView.h"

#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshData.h"
#include "engine/navigation/NavMeshWorld.h"

namespace cubby::variant {

void LevelView::Awake() {
  if (navigationData) navHandle_ = NavMesh::WorldOf(world()).AddData(*navigationData);
}

void LevelView::OnDestroy() {
  if (navigationData) NavMesh::WorldOf(world()).RemoveData(navHandle_);
}

}  // namespace cubby::variant
