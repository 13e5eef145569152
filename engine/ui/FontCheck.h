// Checks a TrueType file before stb_truetype reads it. stb_truetype trusts every offset and count
// it finds, so a truncated or crafted file makes it read out of bounds; these checks walk the
// same structures it walks, in the same order, against the size of the file.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace cubby {

// Where the tables of one face lie (offsets from the start of the file) and the values the
// glyph check needs.
struct FontFaceLayout {
  uint32_t faceOffset = 0;
  uint32_t loca = 0, locaLength = 0;
  uint32_t glyf = 0, glyfLength = 0;
  int numGlyphs = 0;
  int indexToLocFormat = 0;
  // False when the optional kerning tables are present but malformed: they must then be
  // ignored (the font still draws, without that kerning).
  bool kernUsable = true;
  bool gposUsable = true;
  // CFF outlines (no glyf): accepted only when asked for, and then not checked per glyph.
  bool cffOutlines = false;
};

// Checks the face faceIndex of bytes (a font or a collection): the collection header, the
// table directory (every table's offset and length inside the file), the tables stb_truetype
// needs (cmap and its chosen subtable, head, hhea, maxp, hmtx, loca, glyf) and the optional
// kern and GPOS tables. Fonts with CFF outlines are refused, since their outlines cannot be
// checked here, unless acceptCff is set (for the system's own fonts, which the program trusts).
// Returns false with the reason in *error.
bool CheckFontFace(std::span<const uint8_t> bytes, int faceIndex, FontFaceLayout& layout,
                   std::string* error = nullptr, bool acceptCff = false);

// Checks one glyph's outline as stb_truetype reads it: its loca range inside glyf, the contour
// ends, flags and coordinates of a simple glyph, and a composite's components (recursively, a
// bounded number of glyphs and points in all, so reference cycles and outlines too costly to
// rasterise are refused). layout comes from a successful CheckFontFace on the same bytes.
bool CheckGlyph(std::span<const uint8_t> bytes, const FontFaceLayout& layout, int glyph,
                std::string* error = nullptr);

}  // namespace cubby
