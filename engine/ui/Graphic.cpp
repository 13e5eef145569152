// Shared helpers of drawing UI components.
#include "engine/ui/Graphic.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace cubby {

RectTransform* Graphic::rectTransform() const {
  return gameObject()->GetComponent<RectTransform>();
}

float Graphic::UnitsPerPixel(const Mat4& m) {
  // The mapped x axis has this length in pixels: 2 gives 0.5 units per pixel. A collapsed axis
  // yields 1, avoiding division by zero.
  float len = std::sqrt(m.m[0][0] * m.m[0][0] + m.m[0][1] * m.m[0][1]);
  return len > 1e-6f ? 1.0f / len : 1.0f;
}

}  // namespace cubby
