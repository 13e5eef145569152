// A sphere collider component: radius around center (scaled by the largest axis of the object).
#pragma once

#include "engine/physics/Collider.h"

namespace cubby {

class SphereCollider final : public Collider {
 public:
  float radius() const { return radius_; }
  void SetRadius(float r) {
    radius_ = r;
    SettingsChanged();
  }

 protected:
  void FillShape(ColliderDesc& d) const override {
    d.shape = ShapeKind::Sphere;
    d.radius = radius_;
  }

 private:
  float radius_ = 0.5f;
};

}  // namespace cubby
