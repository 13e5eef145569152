// The game's level props built from mesh primitives: coins, paint puddles and the cage.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/render/Mesh.h"

namespace cubby::game {

// All meshes are vertex coloured: draw them with a white "Cubby/Lit" material (or tint it through
// "_Color"). Sizes are in metres.
namespace PropModels {

// An upright gold coin (facing +z) with a darker rim and a raised centre, centred on the origin.
std::shared_ptr<Mesh> Coin(float radius = 0.3f, Color gold = Color::Hex(0xFFC629));
// A flat, irregular paint blob lying just above y = 0; seed varies the outline.
std::shared_ptr<Mesh> Puddle(float radius, Color color, uint32_t seed = 1);
// A round cage standing on y = 0: bottom and top rings joined by vertical bars.
std::shared_ptr<Mesh> Cage(float radius = 0.7f, float height = 1.4f,
                           Color color = Color::Hex(0x8A8FA3), int bars = 12);

}  // namespace PropModels

}  // namespace cubby::game
