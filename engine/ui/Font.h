// TrueType fonts for the UI: loading (fontconfig finds a CJK font by default), metrics, kerning
// and a signed-distance glyph atlas filled on demand.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/Image.h"

namespace cubby {

class Settings;

class Texture2D;

// One glyph of the atlas. Boxes are in pixels of the atlas's base size with y up from the
// baseline; text layout scales them to the font size wanted.
struct GlyphInfo {
  bool present = false;  // the font has the character (missing ones are drawn as nothing)
  float advance = 0;     // base-size pixels
  Vec2 boxMin, boxMax;   // quad relative to the pen on the baseline, padding included
  Vec2 uvMin, uvMax;     // atlas coordinates (v up: 0 at the atlas's bottom row)
};

// A loaded font face. Glyphs are rasterised as distance fields at one base size, so any font size,
// a heavier weight and an outline come from the same atlas (the shader picks the edge threshold).
// The atlas lives on the CPU and is uploaded through a Texture2D when it changed.
class Font {
 public:
  // Base rendering size of the atlas in pixels and the distance field's reach around each edge.
  static constexpr float kBaseSize = 48.0f;
  static constexpr int kPadding = 6;
  // Distance-field value (0..1) on the glyph's outline.
  static constexpr float kEdge = 0.5f;

  // Loads a TrueType file or collection (face index inside a .ttc). Every table is checked
  // against the file before it is parsed (FontCheck.h), and each glyph's outline before it is
  // drawn; fonts with CFF outlines are refused (only the system's own are trusted with them).
  // Null when the file is missing, not a font, truncated or malformed: the reason goes to
  // *error when given, else into a warning naming the path.
  static std::shared_ptr<Font> Load(const std::string& path, int faceIndex = 0,
                                    std::string* error = nullptr);
  static std::shared_ptr<Font> FromMemory(std::vector<uint8_t> bytes, int faceIndex,
                                          std::string name, std::string* error = nullptr);

  // The UI's default font, loaded once: LoadDefault(the "ui.font" setting of the settings it
  // is first asked with).
  static std::shared_ptr<Font> Default(const Settings& settings);
  static std::shared_ptr<Font> Default();  // as with settings that name no font
  // The font configured (a path; empty for none) when it loads, else the font fontconfig
  // matches for ":lang=zh-cn", with one warning saying why the configured one was not used.
  // Null (with one warning) when neither gives a font: text then draws nothing.
  static std::shared_ptr<Font> LoadDefault(const std::string& configured);
  // Replaces the default font (tests, or the program after reading its settings).
  static void SetDefault(std::shared_ptr<Font> font);
  // The file and face index fontconfig matches for a pattern such as ":lang=zh-cn"; false when
  // fontconfig has no match.
  static bool FindWithFontconfig(const std::string& pattern, std::string& file, int& faceIndex);

  ~Font();
  const std::string& name() const { return name_; }

  // Vertical metrics in base-size pixels (descent is negative).
  float ascent() const { return ascent_; }
  float descent() const { return descent_; }
  float lineGap() const { return lineGap_; }
  bool HasGlyph(uint32_t codepoint) const;
  // The glyph index of a character: 0 (the missing glyph) for one the font lacks, or one its
  // character map sends past its glyphs.
  int GlyphIndex(uint32_t codepoint) const;
  // The glyph, rasterising it into the atlas on first use.
  const GlyphInfo& Glyph(uint32_t codepoint);
  // The distance field Glyph draws a character from: width x height values, rows top-down, and
  // the box's offset from the pen (y down). Empty for a blank, missing or damaged glyph.
  // everyEdge makes it with stb_truetype's own routine, which measures every pixel against every
  // edge of the outline; Glyph's faster one gives the same bytes (the tests compare the two).
  struct DistanceField {
    int width = 0, height = 0, xoff = 0, yoff = 0;
    std::vector<uint8_t> values;
  };
  DistanceField GlyphDistanceField(uint32_t codepoint, bool everyEdge = false) const;
  // Extra advance between two characters in base-size pixels (usually 0 or negative).
  float Kerning(uint32_t left, uint32_t right) const;

  // The CPU atlas (distance in alpha, white colour) and its texture, re-uploaded after changes.
  const Image& atlas() const { return atlas_; }
  std::shared_ptr<Texture2D> AtlasTexture();
  int glyphCount() const { return static_cast<int>(glyphs_.size()); }
  // Advances when the atlas grows (existing glyphs' atlas coordinates change): cached layouts
  // made before must be redone.
  int atlasGeneration() const { return generation_; }

 private:
  Font();
  // systemFont: a font the system's font configuration named, whose CFF outlines are trusted.
  static std::shared_ptr<Font> LoadFile(const std::string& path, int faceIndex, std::string* error,
                                        bool systemFont);
  // Checks and reads the bytes already placed in impl_.
  bool Init(int faceIndex, std::string name, std::string* error, bool systemFont);
  // Whether a glyph's outline passed its check and its box fits a sane bitmap.
  bool OutlineUsable(int glyph) const;
  DistanceField FieldOf(int glyph, bool everyEdge) const;
  bool Pack(int w, int h, int& x, int& y);
  void Grow();

  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string name_;
  float scale_ = 1;
  float ascent_ = 0, descent_ = 0, lineGap_ = 0;
  std::unordered_map<uint32_t, GlyphInfo> glyphs_;
  Image atlas_;
  int shelfX_ = 1, shelfY_ = 1, shelfH_ = 0;
  bool atlasDirty_ = true;
  bool warnedFull_ = false;
  bool warnedDamaged_ = false;
  int generation_ = 0;
  std::shared_ptr<Texture2D> texture_;
};

}  // namespace cubby
