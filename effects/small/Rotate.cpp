// The spin of Rotate.
#include "effects/small/Rotate.h"

#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"

namespace cubby::effects {

void Rotate::Start() { angle_ = transform()->eulerAngles(); }

void Rotate::Update() {
  // Wrapped so the angle keeps its precision however long the object spins.
  angle_.y = Repeat360(angle_.y + kDegreesPerSecond * time().deltaTime);
  transform()->SetEulerAngles(angle_);
}

}  // namespace cubby::effects
