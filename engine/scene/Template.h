// A template: a named recipe that World::Instantiate runs to make a live object tree. The
// builder receives the new root object (already named after the template) and adds components
// and children to it; all Awake/OnEnable calls run after it returns.
#pragma once

#include <functional>
#include <string>

namespace cubby {

class GameObject;

struct Template {
  std::string name;
  std::function<void(GameObject& root)> build;
  bool Valid() const { return static_cast<bool>(build); }
};

}  // namespace cubby
