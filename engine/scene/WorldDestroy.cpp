// World: destroying objects and components, deferred to the end of the frame or of the
// current lifecycle call, and the teardown itself.
#include "engine/scene/World.h"

#include <algorithm>
#include <cassert>

#include "engine/log/Log.h"
#include "engine/scene/World_internal.h"

namespace cubby {

using world_detail::Guarded;

bool World::DestroysDeferred() const {
  return !shuttingDown_ && (inFrame_ || building_ > 0 || activating_ > 0);
}

void World::Destroy(GameObject* object) {
  if (!object || object->destroying_) return;
  if (!DestroysDeferred()) {
    DestroyImmediate(object);
    return;
  }
  QueueDestroy(*object);
}

void World::QueueDestroy(GameObject& object) {
  std::vector<GameObject*> stack{&object};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    g->destroying_ = true;
    for (Transform* c : g->transform_->children()) stack.push_back(c->gameObject());
  }
  destroyObjects_.emplace_back(&object);
}

void World::Destroy(Component* component) {
  if (!component || component->destroying_) return;
  if (dynamic_cast<Transform*>(component)) {
    assert(!"Destroy: a Transform cannot be destroyed; destroy its GameObject instead");
    return;
  }
  if (!DestroysDeferred()) {
    DestroyComponentNow(*component);
    return;
  }
  component->destroying_ = true;
  destroyComponents_.emplace_back(component);
}

void World::DestroyImmediate(GameObject* object) {
  if (!object || object->tornDown_) return;
  if (activating_ > 0) {
    if (!object->destroying_) QueueDestroy(*object);
    return;
  }
  DestroyNow(*object);
}

void World::RemoveFromParentOrScene(GameObject& go) {
  Transform* t = go.transform_;
  if (t->parent_) {
    t->parent_->children_.Remove(t);
    t->parent_ = nullptr;
  } else if (go.scene_) {
    go.scene_->roots_.Remove(&go);
    go.scene_ = nullptr;
  }
}

void World::DestroyNow(GameObject& root) {
  if (root.tornDown_) return;  // its destruction is already under way further up the stack
  // Destroys asked for by the OnDisable/OnDestroy calls below run after this one is complete.
  ActivationScope scope(*this);
  // Collect the subtree (parents first) and mark it: from here on nothing in it wakes, starts
  // routines or delayed calls, or changes parent.
  std::vector<GameObject*> all;
  std::vector<GameObject*> stack{&root};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    all.push_back(g);
    g->destroying_ = true;
    g->tornDown_ = true;
    for (auto& c : g->components_) c->tornDown_ = true;
    for (auto it = g->transform_->children().rbegin(); it != g->transform_->children().rend(); ++it)
      stack.push_back((*it)->gameObject());
  }
  if (root.activeInHierarchy()) DeactivateTree(root);
  for (GameObject* g : all)
    for (size_t i = 0; i < g->components_.size(); ++i) {
      Component& c = *g->components_[i];
      c.destroying_ = true;
      c.tornDown_ = true;
      routines_->StopAll(&c);
      c.CancelInvoke();
      if (c.awoken_ && !dynamic_cast<Transform*>(&c))
        Guarded(c, "OnDestroy", [&] { c.OnDestroy(); });
    }
  RemoveFromParentOrScene(root);
  for (GameObject* g : all) {
    for (auto& c : g->components_) {
      if (c->enabledActive_) DisableComponent(*c);
      for (auto& p : pendingStart_)
        if (p == c.get()) p = nullptr;
    }
    pendingStart_.erase(std::remove(pendingStart_.begin(), pendingStart_.end(), nullptr),
                        pendingStart_.end());
    for (auto& b : builtRoots_)
      if (b == g) b = nullptr;
    // Swap-remove from the owner list; the unique_ptr's release deletes the object.
    size_t slot = g->ownerSlot_;
    std::unique_ptr<GameObject> dead = std::move(objects_[slot]);
    if (slot + 1 != objects_.size()) {
      objects_[slot] = std::move(objects_.back());
      objects_[slot]->ownerSlot_ = slot;
    }
    objects_.pop_back();
    dead.reset();
  }
  builtRoots_.erase(std::remove(builtRoots_.begin(), builtRoots_.end(), nullptr),
                    builtRoots_.end());
}

void World::DestroyComponentNow(Component& c) {
  if (c.tornDown_) return;
  ActivationScope scope(*this);
  GameObject* go = c.gameObject();
  c.destroying_ = true;
  c.tornDown_ = true;
  if (c.enabledActive_) DisableComponent(c);
  routines_->StopAll(&c);
  c.CancelInvoke();
  if (c.awoken_) Guarded(c, "OnDestroy", [&] { c.OnDestroy(); });
  for (auto& p : pendingStart_)
    if (p == &c) p = nullptr;
  pendingStart_.erase(std::remove(pendingStart_.begin(), pendingStart_.end(), nullptr),
                      pendingStart_.end());
  auto& list = go->components_;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->get() == &c) {
      std::unique_ptr<Component> dead = std::move(*it);
      list.erase(it);
      break;
    }
}

void World::ProcessDestroys() {
  // One pass at a time: a destroy that ends a scope inside this pass leaves the rest to it.
  if (processingDestroys_) return;
  processingDestroys_ = true;
  // Destroys requested by OnDestroy run in the same pass.
  for (int guard = 0; guard < 64 && (!destroyObjects_.empty() || !destroyComponents_.empty());
       ++guard) {
    std::vector<Ref<Component>> comps;
    comps.swap(destroyComponents_);
    for (auto& c : comps)
      if (c) DestroyComponentNow(*c);
    std::vector<Ref<GameObject>> objs;
    objs.swap(destroyObjects_);
    for (auto& o : objs)
      if (o) DestroyNow(*o);
  }
  processingDestroys_ = false;
}

}  // namespace cubby
