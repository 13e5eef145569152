// A capsule collider component: radius, total height and axis (0 = x, 1 = y, 2 = z) around
// center, in the object's local space.
#pragma once

#include "engine/physics/Collider.h"

namespace cubby {

class CapsuleCollider final : public Collider {
 public:
  float radius() const { return radius_; }
  float height() const { return height_; }
  int direction() const { return direction_; }
  void SetRadius(float r) {
    radius_ = r;
    SettingsChanged();
  }
  void SetHeight(float h) {
    height_ = h;
    SettingsChanged();
  }
  void SetDirection(int axis) {
    direction_ = axis;
    SettingsChanged();
  }

 protected:
  void FillShape(ColliderDesc& d) const override {
    d.shape = ShapeKind::Capsule;
    d.radius = radius_;
    d.height = height_;
    d.direction = direction_;
  }

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

}  // namespace cubby
