// Transform: world placement through the parent chain, and re-parenting.
#include "engine/scene/Transform.h"

#include <algorithm>
#include <cassert>

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"

namespace cubby {

// The local matrix applies first, then each ancestor's up to the root. Nothing is cached, so each
// call walks the whole parent chain.
Mat4 Transform::LocalToWorldMatrix() const {
  Mat4 local = Mat4::TRS(localPosition_, localRotation_, localScale_);
  return parent_ ? parent_->LocalToWorldMatrix() * local : local;
}

// Only the parent's matrix matters here: a transform's own rotation and scale don't move its
// origin.
Vec3 Transform::position() const {
  return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vec3 p) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
}

Quat Transform::rotation() const {
  return parent_ ? (parent_->rotation() * localRotation_).Normalized() : localRotation_;
}

// World rotation is parent * local, so the local value is the parent's inverse times q.
void Transform::SetRotation(Quat q) {
  localRotation_ = parent_ ? (parent_->rotation().Inverse() * q).Normalized() : q.Normalized();
}

Vec3 Transform::lossyScale() const {
  Vec3 s = localScale_;
  // Multiplies axis by axis and ignores rotation: local scale 3 under a parent scaled 2 gives 6.
  for (Transform* p = parent_; p; p = p->parent_) s = Vec3::Scale(s, p->localScale_);
  return s;
}

void Transform::Translate(Vec3 delta, bool local) {
  // A local delta is turned by the world rotation but not scaled, so its length stays in world
  // units.
  SetPosition(position() + (local ? rotation() * delta : delta));
}

void Transform::Rotate(Vec3 eulerDeg, bool worldSpace) {
  Quat r = Quat::Euler(eulerDeg);
  // Multiplying on the left turns about the world axes, on the right about the transform's own.
  if (worldSpace)
    SetRotation(r * rotation());
  else
    localRotation_ = (localRotation_ * r).Normalized();
}

void Transform::LookAt(Vec3 target, Vec3 up) {
  Vec3 dir = target - position();
  // A target at this position gives no direction, so the rotation stays as it is.
  if (dir.Normalized() == Vec3{}) return;
  SetRotation(Quat::LookRotation(dir, up));
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->parent_) t = t->parent_;
  return const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform* ancestor) const {
  // The walk starts at this transform, so it counts as its own child; SetParent relies on that to
  // refuse itself as parent.
  for (const Transform* t = this; t; t = t->parent_)
    if (t == ancestor) return true;
  return false;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  if (parent && parent->IsChildOf(this)) {
    assert(!"SetParent: a transform cannot become a child of itself or of its descendant");
    Log::Error("SetParent refused: '" + gameObject()->name() + "' would be its own ancestor");
    return;
  }
  GameObject* go = gameObject();
  World& world = go->world();
  // An object being destroyed goes with the tree it was in; nothing joins a tree that is going.
  if (go->tornDown_ || (parent && parent->gameObject()->tornDown_)) {
    Log::Warning("SetParent refused: '" + go->name() + "' or its new parent is being destroyed");
    return;
  }
  // Read before the links change, since all of these depend on the old parent chain.
  bool wasActive = go->activeInHierarchy();
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossyScale();
  Scene* oldScene = go->scene();

  // Leaves the old list before joining the new one, because both record the place in the same
  // hierarchySlot_.
  if (parent_)
    parent_->children_.Remove(this);
  else if (go->scene_)
    go->scene_->roots_.Remove(go);
  parent_ = parent;
  if (parent) {
    parent->children_.push_back(this);
    go->scene_ = nullptr;
  } else {
    go->scene_ = oldScene ? oldScene : world.TargetSceneForNewObjects();
    go->scene_->roots_.push_back(go);
  }
  if (worldPositionStays) {
    SetPosition(wp);
    SetRotation(wr);
    // Divides out the new parent's scale: world scale 6 under a parent of 2 becomes local 3. An
    // axis where the parent is 0 keeps the world value, avoiding a division by zero.
    Vec3 ps = parent ? parent->lossyScale() : Vec3::One();
    localScale_ = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                   ps.z != 0 ? ws.z / ps.z : ws.z};
  }
  // Callbacks run last, so OnEnable and OnDisable see the finished hierarchy and placement. During
  // a template build, waking is queued until the outermost build ends.
  bool nowActive = go->activeInHierarchy();
  if (wasActive && !nowActive) world.DeactivateTree(*go);
  if (!wasActive && nowActive) {
    if (world.building_ > 0)
      world.WakeAfterBuild(*go);
    else
      world.ActivateTree(*go);
  }
}

int Transform::GetSiblingIndex() const {
  const GameObject* go = gameObject();
  if (parent_) return static_cast<int>(parent_->children_.IndexOf(const_cast<Transform*>(this)));
  if (!go->scene_) return 0;
  return static_cast<int>(go->scene_->roots_.IndexOf(const_cast<GameObject*>(go)));
}

void Transform::SetSiblingIndex(int index) {
  GameObject* go = gameObject();
  // Negative indices become 0 before the cast, which would otherwise turn them into huge values.
  const size_t at = static_cast<size_t>(std::max(index, 0));
  if (parent_)
    parent_->children_.MoveTo(this, at);
  else if (go->scene_)
    go->scene_->roots_.MoveTo(go, at);
}

size_t& HierarchySlot(Transform* member) { return member->hierarchySlot_; }
// A root object shares its transform's slot, as it is never in a children list at the same time.
size_t& HierarchySlot(GameObject* member) { return member->transform_->hierarchySlot_; }

Transform* Transform::Find(std::string_view path) const {
  const Transform* t = this;
  while (!path.empty() && t) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    // The first sibling with the name wins and there is no backtracking: for "a/b" with two
    // children "a", only the first is searched for "b".
    for (Transform* c : t->children_)
      if (c->gameObject()->name() == part) {
        next = c;
        break;
      }
    t = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  // An empty path never enters the loop, leaving t at this, and yields nullptr.
  return const_cast<Transform*>(t == this ? nullptr : t);
}

}  // namespace cubby
