// A box collider component: size (full edge lengths) around center, in the object's local space.
#pragma once

#include "engine/physics/Collider.h"

namespace cubby {

class BoxCollider final : public Collider {
 public:
  Vec3 size() const { return size_; }
  void SetSize(Vec3 s) {
    size_ = s;
    SettingsChanged();
  }

 protected:
  void FillShape(ColliderDesc& d) const override {
    d.shape = ShapeKind::Box;
    d.size = size_;
  }

 private:
  Vec3 size_{1, 1, 1};
};

}  // namespace cubby
