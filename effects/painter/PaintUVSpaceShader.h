// The texture-space paint shader: draws a mesh flattened into its texture and paints the texels
// whose surface point lies under the brush on screen and is not hidden by anything nearer.
#pragma once

#include <memory>

#include "engine/render/Shader.h"

namespace cubby {
class Material;
}

namespace cubby::effects {

// The name the paint shader is registered under.
inline constexpr const char* kPaintUVSpaceShaderName = "Effects/PaintUVSpace";

// The paint shader, registered on the first call. Each vertex goes to its texture coordinate, so a
// draw covers the mesh's texels in its texture; for each texel the fragment projects the surface
// point through the painter camera and writes the previous texel colour, or that colour blended
// towards the brush where the brush covers the point and no nearer surface does. It reads:
//   _MainTex       the texture being painted (its texels are read one to one: the draw target
//                  must be the same size)
//   _MVMatrix      painter camera world-to-camera x the object's local-to-world
//   _PMatrix       the painter camera's projection
//   _DepthTex      the painter camera's depth image (view depth in metres, 0 = nothing drawn)
//   _BrushUVRect   the brush square in normalised screen coordinates: lower-left corner, size
//   _BrushUVClamp  the same square cut to the screen: lower-left and upper-right corners
//   _BrushTex      the brush shape (alpha weights the paint; white paints the whole square)
//   _BrushColor    the paint colour; its alpha scales the brush
std::shared_ptr<Shader> PaintUVSpaceShader();

// A material for the paint pass: the paint shader, drawn opaque on both sides with no depth test
// (the flattened mesh has no depth to test).
std::shared_ptr<Material> MakeUVSpaceMaterial();

}  // namespace cubby::effects
