// Meshes whose texture coordinates give every surface point its own texel, so painting one spot
// paints only that spot.
#pragma once

#include <memory>

#include "engine/math/Math.h"

namespace cubby {
class Mesh;
}

namespace cubby::effects {

// A box of the given size centred on the origin, one colour. Each face has its own cell of a 3 x 2
// atlas (-z, +z, -x in the lower row, +x, +y, -y in the upper one), inset by a margin of 2% of the
// texture so that filtering at a face's edge never reads the next face.
std::shared_ptr<Mesh> PaintableBox(Vec3 size, Color color);

}  // namespace cubby::effects
