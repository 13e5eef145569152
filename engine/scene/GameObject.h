// A named object in a scene: layer, tag, active state, a Transform and any other components.
#pragma once

#include <cassert>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

namespace cubby {

class Scene;
class World;

class GameObject final : public Object {
 public:
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  int layer() const { return layer_; }
  void SetLayer(int layer);
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }

  Transform* transform() const { return transform_; }
  Scene* scene() const;
  World& world() const { return world_; }

  // Activation. Deactivating runs OnDisable on every enabled component below and stops their
  // routines; activating runs Awake (first time) and OnEnable.
  void SetActive(bool active);
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;

  // Adds a component built from args. Outside a template build its Awake and OnEnable run at
  // once when the object is active (Awake waits for the first activation otherwise); inside a
  // build they run when the whole tree is built, so fields set after AddComponent count.
  // Returns nullptr when the new component's Awake or OnEnable destroyed it (or its object).
  // A component added to an object whose destruction has begun never wakes.
  template <typename T, typename... Args>
  T* AddComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    owned->phases_ = OverriddenPhases<T>();
    Ref<T> added(owned.get());
    Attach(std::move(owned));
    return added.Get();
  }

  // The first component of type T (or derived from it) on this object, or nullptr.
  template <typename T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) return t;
    return nullptr;
  }
  template <typename T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) out.push_back(t);
    return out;
  }
  // Depth-first over this object and its descendants (inactive ones only when asked).
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_->children())
      if (T* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive);
    return out;
  }
  // This object or the nearest ancestor with a T.
  template <typename T>
  T* GetComponentInParent() const {
    for (Transform* t = transform_; t; t = t->parent())
      if (T* c = t->gameObject()->GetComponent<T>()) return c;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  bool IsDestroying() const { return destroying_; }

 private:
  friend class World;
  friend class Transform;
  friend class Component;
  friend size_t& HierarchySlot(GameObject*);
  GameObject(World& world, std::string name);
  void Attach(std::unique_ptr<Component> component);
  template <typename T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) out.push_back(t);
    for (Transform* child : transform_->children())
      child->gameObject()->CollectInChildren(out, includeInactive);
  }

  World& world_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool destroying_ = false;
  bool tornDown_ = false;    // OnDisable/OnDestroy of its destruction have begun
  bool wakeQueued_ = false;  // listed to wake when the current build ends
  Scene* scene_ = nullptr;   // the scene of a root object; children follow their root
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  size_t ownerSlot_ = 0;  // index in the World's object list
};

}  // namespace cubby
