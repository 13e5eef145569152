// Shading helpers shared by the game's model recipes.
#pragma once

#include "engine/math/Math.h"

namespace cubby::game {

// The colour moved towards white (or black) by t, keeping its alpha.
inline Color Lighter(Color c, float t) { return Color::Lerp(c, Color::White(), t).WithAlpha(c.a); }
inline Color Darker(Color c, float t) { return Color::Lerp(c, Color::Black(), t).WithAlpha(c.a); }

}  // namespace cubby::game
