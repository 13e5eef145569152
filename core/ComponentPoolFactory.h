// A component that hands out copies of one template object and takes them back for re-use, so
// that short-lived markers and effects are not made and destroyed every time.
#pragma once

#include <deque>
#include <vector>

#include "core/IComponentPoolFactory.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/Template.h"
#include "engine/scene/Transform.h"

namespace cubby::core {

// Handed-out copies are active children of Content(); idle copies are inactive and wait, oldest
// released first, under the storage node when one is set (in place otherwise). On Awake the pool
// makes `count` copies in advance and puts them all in the pool.
// Copies destroyed by someone else are dropped when the pool meets them.
class ComponentPoolFactory : public Component, public IComponentPoolFactory {
 public:
  // Settings may also be set after AddComponent inside a template build (before Awake).
  ComponentPoolFactory() = default;
  // tmpl: what is copied; count: copies made in advance; content: parent of handed-out copies;
  // poolStorage: parent of idle copies, or null to leave idle copies where they are.
  ComponentPoolFactory(Template tmpl, int count, Transform* content,
                       Transform* poolStorage = nullptr);

  void SetTemplate(Template tmpl) { _template = std::move(tmpl); }
  void SetCount(int count) { _count = count; }
  void SetContent(Transform* content) { _content = content; }
  void SetPoolStorage(Transform* poolStorage) { _poolStorage = poolStorage; }

  // Called by the engine once, when the pool comes to life: unless copies are already handed
  // out, gets `count` copies and releases them all, so that they wait idle (under the storage
  // node when one is set). A negative count logs a warning and makes none.
  void Awake() override;

  Transform* Content() const override { return _content.Get(); }
  int CountInstances() const override { return static_cast<int>(_instances.size()); }
  void ReleaseAllInstances() override;
  void Dispose() override;

  // Moves every handed-out copy to the front of the pool, as it is (still active, not
  // re-parented).
  void PutInstancesToPool();
  // Deactivates every idle copy.
  void HideUnusedInstances();

  // How many idle copies wait (tests read this).
  int CountPooled() const { return static_cast<int>(_pool.size()); }

 protected:
  Component* GetComponent(int siblingIndex, ComponentFinder find) override;
  void ReleaseObject(GameObject* object) override;

 private:
  void ParkInPool(GameObject& object);
  bool IsHandedOut(const GameObject* object) const;

  Template _template;
  int _count = 0;
  Ref<Transform> _content;
  Ref<Transform> _poolStorage;
  std::vector<Ref<GameObject>> _instances;  // in the order they were handed out
  std::deque<Ref<GameObject>> _pool;        // oldest released first
};

}  // namespace cubby::core
