// Places the characters of a UTF-8 string in a rectangle: font size, 9-way alignment, line
// breaking (at spaces for Latin text, between any two CJK characters) and kerning.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"
#include "engine/ui/UiTypes.h"

namespace cubby {

class Font;

struct TextSettings {
  float fontSize = 40.0f;  // canvas units per em
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool wrap = true;          // break lines to fit the rectangle's width
  float lineSpacing = 1.0f;  // multiple of the font's line height
};

struct PlacedGlyph {
  uint32_t codepoint = 0;
  Vec2 lo, hi;      // quad in the text rectangle's space
  Vec2 uvLo, uvHi;  // atlas coordinates
  int line = 0;
};

struct TextLine {
  int firstGlyph = 0;  // index into glyphs
  int glyphCount = 0;
  float width = 0;     // advance width without trailing spaces
  float baseline = 0;  // y of the baseline in the rectangle's space
};

struct TextLayoutResult {
  std::vector<PlacedGlyph> glyphs;  // visible characters only (no spaces or line breaks)
  std::vector<TextLine> lines;
  Vec2 size;              // width of the widest line, height of all lines
  int missingGlyphs = 0;  // characters the font lacks (drawn as nothing)
};

// Decodes UTF-8; malformed bytes become U+FFFD so bad text still lays out.
std::vector<uint32_t> DecodeUtf8(std::string_view text);
// True for characters after or before which a line may break without a space (CJK ideographs,
// kana, hangul, full-width forms and CJK punctuation).
bool IsCjk(uint32_t c);

// Lays text out in rect with the font (rasterising missing glyphs into its atlas). A null font
// gives an empty result.
TextLayoutResult LayoutText(Font* font, std::string_view text, const Rect& rect,
                            const TextSettings& s);

}  // namespace cubby
