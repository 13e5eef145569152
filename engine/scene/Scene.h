// An open scene: a build index, a name and its ordered root objects.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/HierarchyList.h"

namespace cubby {

class GameObject;
class World;

enum class LoadSceneMode { Single, Additive };

// How a scene's content is made when it is loaded: the builder creates its objects.
struct SceneDefinition {
  int buildIndex = -1;
  std::string name;
  std::function<void(World& world)> build;
};

class Scene {
 public:
  int buildIndex() const { return buildIndex_; }
  const std::string& name() const { return name_; }
  bool isLoaded() const { return loaded_; }
  // A unique id per opened scene (a scene loaded twice has two handles).
  int handle() const { return handle_; }
  const HierarchyList<GameObject>& rootObjects() const { return roots_; }
  int rootCount() const { return static_cast<int>(roots_.size()); }

 private:
  friend class World;
  friend class GameObject;
  friend class Transform;
  int buildIndex_ = -1;
  std::string name_;
  bool loaded_ = false;
  int handle_ = 0;
  HierarchyList<GameObject> roots_;
};

}  // namespace cubby
