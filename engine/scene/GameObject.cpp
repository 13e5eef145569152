// GameObject: components, activation and scene membership.
#include "engine/scene/GameObject.h"

#include "engine/scene/Scene.h"
#include "engine/scene/World.h"

namespace cubby {

// Builds a scene object around its Transform, and passes activation changes and newly attached
// components on to the World, which runs their lifecycle calls. An object counts as active only
// while it and all its ancestors have activeSelf_ set, so SetActive compares that combined state
// before and after it changes the flag.
GameObject::GameObject(World& world, std::string name) : world_(world), name_(std::move(name)) {
  auto t = std::unique_ptr<Transform>(new Transform());
  transform_ = t.get();
  t->gameObject_ = this;
  t->world_ = &world;
  // The Transform needs no lifecycle calls; it counts as awake and enabled from the start.
  t->awoken_ = true;
  t->started_ = true;
  components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) {
  if (layer == layer_) return;
  layer_ = layer;
  world_.NoteLayerChange();
}

// Only the root's scene_ is read, so children need no update when their root changes scene.
Scene* GameObject::scene() const { return transform_->root()->gameObject()->scene_; }

bool GameObject::activeInHierarchy() const {
  for (const Transform* t = transform_; t; t = t->parent())
    if (!t->gameObject()->activeSelf_) return false;
  return true;
}

void GameObject::SetActive(bool active) {
  if (active == activeSelf_) return;
  bool was = activeInHierarchy();
  activeSelf_ = active;
  bool now = activeInHierarchy();
  // Under an inactive ancestor both was and now are false, so only the flag changes.
  if (was && !now) world_.DeactivateTree(*this);
  if (!was && now) {
    if (world_.building_ > 0)
      world_.WakeAfterBuild(*this);  // wakes with everything the build made
    else
      world_.ActivateTree(*this);
  }
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->gameObject_ = this;
  c->world_ = &world_;
  components_.push_back(std::move(component));
  // Ownership and both back pointers are set by now, because the component's Awake may run inside
  // this call.
  world_.OnComponentAttached(*c);
}

}  // namespace cubby
