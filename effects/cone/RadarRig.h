// The view cone's objects built in code: the RadarVisualizer with its depth camera and the floor
// quad that carries the view material.
#pragma once

#include "effects/cone/RadarVisualizer.h"
#include "engine/math/Math.h"

namespace cubby {
class World;
}

namespace cubby::effects {

struct RadarLook {
  // Reach of the cone in metres (the seeker's catchDistance).
  float range = 2.0f;
  // Cosine of the half angle: a floor point is in the cone when the dot product of its ground
  // direction and the seeker's facing is above it (the seeker's catch test uses 0.7).
  float halfAngleCosine = 0.7f;
  // Height of the depth camera over the target's position; walls lower than this do not cut the
  // cone. Shipped obstacles are at least 1 m high.
  float eyeHeight = 0.3f;
  // Height of the floor quad over the target's position.
  float floorLift = 0.02f;
  Color color = Color{1.0f, 0.32f, 0.22f, 0.5f};
  float rimWidth = 0.07f;
};

// The half angle in degrees whose cosine is halfAngleCosine: RadarVisualizer::fov for that cone.
float RadarFovForCosine(float halfAngleCosine);

// Builds "RadarVisualizer" at the top of world: offset (0, eyeHeight, 0); a child "DepthCamera"
// (60 degrees vertical over the 2:1 target, about 98 degrees across, so the whole cone is in its
// image; near 0.05 m, far 100 m; culling only "Wall" and "Door"; cleared to 0; drawing with
// "Cubby/Depth"; depth -100, so it renders before the game cameras); a child "ConeFloor" on the
// "Default" layer, a square quad of side 2 x range at the target's feet + floorLift, drawn with the
// cone material (alpha blended, transparent queue). Call SetTarget to make it ride a character.
RadarVisualizer* AddRadarVisualizer(World& world, const RadarLook& look = {});

}  // namespace cubby::effects
