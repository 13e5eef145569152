// The position, rotation and scale of a GameObject relative to its parent, and its place in the
// hierarchy. Every GameObject has exactly one, as its first component.
#pragma once

#include <string_view>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/HierarchyList.h"

namespace cubby {

class Transform final : public Component {
 public:
  // --- local placement (relative to the parent; world values for a root object) ---
  Vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p) { localPosition_ = p; }
  Quat localRotation() const { return localRotation_; }
  void SetLocalRotation(Quat q) { localRotation_ = q.Normalized(); }
  Vec3 localScale() const { return localScale_; }
  void SetLocalScale(Vec3 s) { localScale_ = s; }
  Vec3 localEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalEulerAngles(Vec3 deg) { localRotation_ = Quat::Euler(deg); }

  // --- world placement ---
  Vec3 position() const;
  void SetPosition(Vec3 worldPosition);
  Quat rotation() const;
  void SetRotation(Quat worldRotation);
  Vec3 eulerAngles() const { return rotation().EulerAngles(); }
  void SetEulerAngles(Vec3 deg) { SetRotation(Quat::Euler(deg)); }
  void SetPositionAndRotation(Vec3 p, Quat q) {
    SetPosition(p);
    SetRotation(q);
  }
  // Product of the local scales up the hierarchy (exact for unrotated parents).
  Vec3 lossyScale() const;
  Vec3 forward() const { return rotation() * Vec3::Forward(); }
  Vec3 right() const { return rotation() * Vec3::Right(); }
  Vec3 up() const { return rotation() * Vec3::Up(); }
  void SetForward(Vec3 dir) { SetRotation(Quat::LookRotation(dir)); }

  Mat4 LocalToWorldMatrix() const;
  Mat4 WorldToLocalMatrix() const { return LocalToWorldMatrix().Inverse(); }
  Vec3 TransformPoint(Vec3 local) const { return LocalToWorldMatrix().MultiplyPoint3x4(local); }
  Vec3 InverseTransformPoint(Vec3 world) const {
    return WorldToLocalMatrix().MultiplyPoint3x4(world);
  }
  Vec3 TransformDirection(Vec3 d) const { return rotation() * d; }
  Vec3 InverseTransformDirection(Vec3 d) const { return rotation().Inverse() * d; }

  // Moves by delta in world space (or in this transform's own axes when local).
  void Translate(Vec3 delta, bool local = false);
  // Rotates by Euler angles about the local axes (or world axes when worldSpace).
  void Rotate(Vec3 eulerDeg, bool worldSpace = false);
  // Turns so that forward points at target.
  void LookAt(Vec3 target, Vec3 up = Vec3::Up());

  // --- hierarchy ---
  Transform* parent() const { return parent_; }
  // Re-parents (nullptr makes it a root of its scene). With worldPositionStays the world
  // placement is kept; otherwise the local values are kept. A transform cannot become a child of
  // itself or of its own descendant (asserted, nothing changes).
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const { return children_.at(static_cast<size_t>(index)); }
  const HierarchyList<Transform>& children() const { return children_; }
  // Position among the parent's children (or among the scene's roots).
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  // Child by name, or by a path of names separated by '/'; nullptr when none.
  Transform* Find(std::string_view path) const;
  Transform* root() const;
  bool IsChildOf(const Transform* ancestor) const;

 private:
  friend class GameObject;
  friend class World;
  friend size_t& HierarchySlot(Transform*);
  friend size_t& HierarchySlot(GameObject*);
  Vec3 localPosition_{};
  Quat localRotation_{};
  Vec3 localScale_{1, 1, 1};
  Transform* parent_ = nullptr;
  HierarchyList<Transform> children_;
  size_t hierarchySlot_ = 0;  // place in the parent's children, or in the scene's roots
};

}  // namespace cubby
