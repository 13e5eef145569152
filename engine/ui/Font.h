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

  // Loads a TrueType/OpenType file or collection (face index inside a .ttc). Null with a warning
  // naming the path when the file is missing or not a font.
  static std::shared_ptr<Font> Load(const std::string& path, int faceIndex = 0);
  static std::shared_ptr<Font> FromMemory(std::vector<uint8_t> bytes, int faceIndex,
                                          std::string name);

  // The UI's default font, loaded once: the "ui.font" setting of the settings it is first asked
  // with when that names a loadable file (a warning otherwise), else the font fontconfig matches
  // for ":lang=zh-cn". Null (with one warning) when neither gives a font: text then draws nothing.
  static std::shared_ptr<Font> Default(const Settings& settings);
  static std::shared_ptr<Font> Default();  // as with settings that name no font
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
  // The glyph, rasterising it into the atlas on first use.
  const GlyphInfo& Glyph(uint32_t codepoint);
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
  bool Init(std::vector<uint8_t> bytes, int faceIndex, std::string name);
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
  int generation_ = 0;
  std::shared_ptr<Texture2D> texture_;
};

}  // namespace cubby
