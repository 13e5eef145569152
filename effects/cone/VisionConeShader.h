// The seeker's view cone drawn on the floor: a shader that lights the floor points a depth camera
// sees, within its angle and range.
#pragma once

#include <memory>

#include "engine/render/Shader.h"

namespace cubby::effects {

// The name the cone shader is registered under.
inline constexpr const char* kVisionConeShaderName = "Effects/VisionCone";

// The cone shader, registered on the first call (Shader::Find finds it by name from then on).
// Draw it, alpha blended, on a floor quad around the depth camera. A floor point is lit when the
// cosine of its ground angle from the facing is above _FovCosine, its ground distance is below
// _Range, and no wall in _DepthTex is as near along its direction (both tests strict, as the
// seeker's catch test). It reads:
//   _DepthTex   the depth camera's RFloat target (view depth in metres, 0 = nothing drawn)
//   _CamPos     (x, z) of the depth camera and (x, z) of its facing on the ground, unit length
//   _FovCosine  cosine of the half angle on the ground (default 0.5, i.e. 60 degrees)
//   _V_Mat      the depth camera's world-to-camera matrix
//   _VP_Mat     its projection x world-to-camera matrix
//   _Color      colour and opacity of the cone at the seeker; the fill fades to 55% at the range
//   _Range      metres from the camera past which nothing is lit (0: no limit)
//   _RimWidth   width in metres of the brighter rim inside the cone's borders (0: none)
std::shared_ptr<Shader> VisionConeShader();

inline constexpr const char* kVisionConeRevealShaderName = "Effects/VisionConeReveal";

// A lit body shader (as "Cubby/Lit": vertex colour x _Color x _MainTex) that draws only the parts
// of a body inside the cone, by the very test that lights the floor: a point is seen when the
// floor under it is lit. Give it to a camera as the layer shader of the layers it must hide, with
// the cone material as the camera's layerProperties, so the body's material keeps its colour and
// the cone's values (_CamPos, _FovCosine, _V_Mat, _VP_Mat, _DepthTex, _Range) come from the cone.
// With no cone values it reveals nothing.
std::shared_ptr<Shader> VisionConeRevealShader();

}  // namespace cubby::effects
