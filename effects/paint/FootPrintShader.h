// The footprint look: a pair of shoe soles drawn from a signed distance in the particle quad, so
// a print reads as feet at any size, lifted just clear of the floor.
#pragma once

#include <memory>

#include "engine/render/Material.h"
#include "engine/render/Shader.h"

namespace cubby::effects {

// The name the print shader is registered under.
inline constexpr const char* kFootPrintShaderName = "Effects/FootPrint";

// The print shader, registered on the first call. It draws the particle renderer's quads (vertex
// colour x _Color) covered only where the two soles are: in the quad's uv (u across, to the
// walker's right; v along its heading) the left foot is a little ahead of the right, each a
// forefoot and a heel with a gap between them, toes turned slightly out. It reads:
//   _Lift   metres every corner is raised in world y (default 0.03), so prints lying at the
//           characters' feet clear the floor tiles and are never lost in the depth test
std::shared_ptr<Shader> FootPrintShader();

// The shared print material: the shader above, alpha blended, no depth writes, both faces.
std::shared_ptr<Material> FootPrintMaterial();

}  // namespace cubby::effects
