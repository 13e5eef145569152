// Text rasterised on the CPU into a picture, from the UI's distance-field glyph atlas: labels as
// textures for particles, sprites and UI images.
#pragma once

#include <string_view>

#include "engine/math/Math.h"
#include "engine/render/Image.h"

namespace cubby {

class Font;

struct TextImageSettings {
  // Pixels per em.
  float fontSize = 64.0f;
  Color color = Color::White();
  // Outline thickness in pixels (0: none) and its colour.
  float outlineWidth = 0.0f;
  Color outlineColor = Color::Black();
  // 0 is the font's own weight; up to about 0.3 thickens the strokes.
  float boldness = 0.15f;
  // Transparent pixels around the ink on every side.
  int margin = 2;
  // Pads the picture to a square with the text in the middle (for square quads such as particles).
  bool square = false;
};

// The text on one line (or several at "\n"), centred, straight (not premultiplied) RGBA with a
// transparent background. An empty picture when the font is null, the text has no visible
// character or the size is not positive.
Image RenderTextImage(Font* font, std::string_view text, const TextImageSettings& settings);

}  // namespace cubby
