// Scene-wide look of a render: the one directional light, the soft ambient and the fog.
#pragma once

#include "engine/math/Math.h"

namespace cubby {

struct RenderSettings {
  // Direction the light travels (from the sun towards the ground); normalised when used.
  Vec3 lightDirection = Vec3{-0.35f, -1.0f, 0.45f};
  Color lightColor = Color{1.0f, 0.96f, 0.88f};
  float lightIntensity = 0.62f;
  // Hemisphere ambient: surfaces facing up get sky, facing down get ground.
  Color ambientSky = Color{0.50f, 0.53f, 0.62f};
  Color ambientGround = Color{0.34f, 0.31f, 0.34f};
  // Linear fog by distance from the camera.
  bool fog = false;
  Color fogColor = Color{0.75f, 0.86f, 0.96f};
  float fogStart = 30.0f;
  float fogEnd = 80.0f;
};

}  // namespace cubby
