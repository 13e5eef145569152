// The game's two kinds of character, built from mesh primitives as part-built models.
#pragma once

#include "engine/render/CharacterModel.h"

namespace cubby::game {

// Both models are vertex coloured: draw them with a white "Cubby/Lit" material (or tint it through
// "_Color"). They stand on y = 0, face +z, and have the parts "body", "footL", "footR", "handL" and
// "handR" that the body poses move.
namespace CharacterModels {

// A hider: small, round, big white eyes with dark pupils, in the given body colour.
CharacterModel Hider(Color bodyColor);
// The seeker: taller and bulkier, dark body, red headband, angry brows.
CharacterModel Seeker(Color bodyColor = Color::Hex(0x3B3552),
                      Color bandColor = Color::Hex(0xE8413A));

// Friendly, clearly distinct hider colours (index wraps around).
Color HiderColor(int index);

}  // namespace CharacterModels

}  // namespace cubby::game
