// The interface of a pool of copies of one template object: hand out a copy's component, take it
// back for re-use.
#pragma once

#include <type_traits>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace cubby::core {

// Get<T> and Release<T> are templates over the component type and so cannot be virtual: they
// forward to the virtual GetComponent/ReleaseObject, which an implementation provides.
class IComponentPoolFactory {
 public:
  virtual ~IComponentPoolFactory() = default;

  // The parent under which handed-out copies live.
  virtual Transform* Content() const = 0;
  // How many copies are handed out now.
  virtual int CountInstances() const = 0;

  // A copy's T, placed last among the handed-out copies (sibling index CountInstances()); null
  // when no copy could be made or the copy has no T.
  template <class T>
  T* Get() {
    return Get<T>(CountInstances());
  }
  // The same, placed at siblingIndex among Content()'s children.
  template <class T>
  T* Get(int siblingIndex) {
    static_assert(std::is_base_of_v<Component, T>, "pools hand out components");
    return static_cast<T*>(GetComponent(siblingIndex, &FindComponent<T>));
  }
  // Takes back the copy holding component; a component this pool did not hand out is ignored.
  template <class T>
  void Release(T* component) {
    static_assert(std::is_base_of_v<Component, T>, "pools take back components");
    ReleaseObject(component ? component->gameObject() : nullptr);
  }
  // Takes back every handed-out copy.
  virtual void ReleaseAllInstances() = 0;
  // Takes back every copy and destroys them all.
  virtual void Dispose() = 0;

 protected:
  using ComponentFinder = Component* (*)(GameObject&);
  virtual Component* GetComponent(int siblingIndex, ComponentFinder find) = 0;
  virtual void ReleaseObject(GameObject* object) = 0;

 private:
  template <class T>
  static Component* FindComponent(GameObject& object) {
    return object.GetComponent<T>();
  }
};

}  // namespace cubby::core
