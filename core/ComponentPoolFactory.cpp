// Hand-out and take-back of pooled template copies.
#include "core/ComponentPoolFactory.h"

#include <algorithm>

#include "engine/log/Log.h"
#include "engine/scene/World.h"

namespace cubby::core {

// Each copy is tracked by weak references in one of two lists: _instances while handed out, _pool
// while idle. GetComponent moves a copy from the front of _pool to _instances, instantiating the
// template when _pool is empty, and releasing appends it to the back of _pool. References to
// destroyed copies read as null, so the passes over both lists test them first.
ComponentPoolFactory::ComponentPoolFactory(Template tmpl, int count, Transform* content,
                                           Transform* poolStorage)
    : _template(std::move(tmpl)), _count(count), _content(content), _poolStorage(poolStorage) {}

void ComponentPoolFactory::Awake() {
  if (!_instances.empty()) return;
  if (_count < 0) {
    ::cubby::Log::Warning("ComponentPoolFactory: negative advance count, none made");
    return;
  }
  // Releasing waits until the loop ends; releasing inside it would let every round reuse the first
  // copy, so a count of 3 would make one.
  for (int i = 0; i < _count; ++i) Get<Transform>();
  ReleaseAllInstances();
}

Component* ComponentPoolFactory::GetComponent(int siblingIndex, ComponentFinder find) {
  // Copies destroyed by someone else while idle are dropped.
  while (!_pool.empty() && !_pool.front()) _pool.pop_front();
  bool fresh = false;
  if (_pool.empty()) {
    GameObject* copy = _template.Valid() ? world().Instantiate(_template) : nullptr;
    if (!copy) {
      ::cubby::Log::Warning("ComponentPoolFactory: the template '" + _template.name +
                            "' could not be copied");
      return nullptr;
    }
    // The new copy goes through the empty pool so that the code below takes new and reused copies
    // alike from the front.
    _pool.emplace_back(copy);
    fresh = true;
  }
  GameObject* object = _pool.front().Get();
  _pool.pop_front();
  Component* component = find(*object);
  if (!component) return nullptr;  // neither handed out nor idle any more, as documented

  Transform* content = _content.Get();
  Transform* storage = _poolStorage.Get();
  // Without a separate storage node an idle copy never left the content node, so re-parenting is
  // skipped.
  if (fresh || (storage && storage != content)) object->transform()->SetParent(content, false);
  _instances.emplace_back(object);
  if (!object->activeSelf()) object->SetActive(true);
  if (object->transform()->GetSiblingIndex() != siblingIndex) {
    object->transform()->SetSiblingIndex(siblingIndex);
  }
  return component;
}

bool ComponentPoolFactory::IsHandedOut(const GameObject* object) const {
  return std::any_of(_instances.begin(), _instances.end(),
                     [object](const Ref<GameObject>& r) { return r.Get() == object; });
}

// Leaves _instances alone; the caller must drop the entry there.
void ComponentPoolFactory::ParkInPool(GameObject& object) {
  object.SetActive(false);
  if (Transform* storage = _poolStorage.Get()) object.transform()->SetParent(storage, false);
  _pool.emplace_back(&object);
}

void ComponentPoolFactory::ReleaseObject(GameObject* object) {
  // Null is refused first because it would match the entry of a destroyed copy. An idle copy fails
  // the second test, so releasing twice cannot pool it twice.
  if (!object || !IsHandedOut(object)) return;
  ParkInPool(*object);
  _instances.erase(std::find_if(_instances.begin(), _instances.end(),
                                [object](const Ref<GameObject>& r) { return r.Get() == object; }));
}

void ComponentPoolFactory::ReleaseAllInstances() {
  for (const Ref<GameObject>& instance : _instances) {
    if (GameObject* object = instance.Get()) ParkInPool(*object);
  }
  _instances.clear();
}

// With A and B handed out and C idle, the pool becomes A, B, C, so the next requests get A and B
// again, still active.
void ComponentPoolFactory::PutInstancesToPool() {
  std::deque<Ref<GameObject>> next;
  auto addOnce = [&next](const Ref<GameObject>& r) {
    if (!r) return;
    if (std::none_of(next.begin(), next.end(), [&r](const Ref<GameObject>& n) { return n == r; })) {
      next.push_back(r);
    }
  };
  for (const Ref<GameObject>& r : _instances) addOnce(r);
  for (const Ref<GameObject>& r : _pool) addOnce(r);
  _pool = std::move(next);
  _instances.clear();
}

void ComponentPoolFactory::HideUnusedInstances() {
  for (const Ref<GameObject>& r : _pool) {
    if (GameObject* object = r.Get()) object->SetActive(false);
  }
}

void ComponentPoolFactory::Dispose() {
  // Moves handed-out copies into _pool first, so one loop destroys them all.
  ReleaseAllInstances();
  for (const Ref<GameObject>& r : _pool) {
    if (GameObject* object = r.Get()) world().Destroy(object);
  }
  _pool.clear();
}

}  // namespace cubby::core
