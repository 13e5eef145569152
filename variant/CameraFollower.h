// The following camera: keeps the followed unit in view at a fixed offset, eased, within Radius of
// where it started, and zooms (field of view) between menu and play.
#pragma once

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace cubby {
class Camera;
class GameObject;
}  // namespace cubby

namespace cubby::variant {

class CameraFollower : public Component {
 public:
  // The followed object, or null to stay where it is.
  Ref<GameObject> player;
  float lerpFactor = 4.0f;
  float Radius = 50.0f;
  float ZoomDuration = 0.6f;

  void Awake() override;
  void LateUpdate() override;

  // Back to the position the camera had when it was made.
  void ResetPosition();
  // The camera's field of view in degrees, at once or eased over ZoomDuration.
  void Zoom(float fieldOfView, bool animated);
  float zoom() const;
  void SetTarget(GameObject* target);

 private:
  Camera* camera_ = nullptr;
  Vec3 _defaultPosition{};
  Vec3 difference{};  // followed position - camera position, taken from the default pose
  float zoomFrom_ = 60, zoomTo_ = 60, zoomElapsed_ = 0, zoomTime_ = 0;
};

}  // namespace cubby::variant
