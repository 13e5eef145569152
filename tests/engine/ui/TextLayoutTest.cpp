// Text layout with the CJK font: glyph counts, line breaking rules, alignment and metrics, and
// the glyphs' distance fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/ui/Font.h"
#include "engine/ui/TextLayout.h"
#include "tests/engine/ui/SystemFont.h"
#include "tests/engine/ui/TinyFont.h"

namespace cubby {
namespace {

using testing::TheFont;

// The text of each line, re-encoded from the placed glyphs.
std::vector<std::u32string> Lines(const TextLayoutResult& r) {
  std::vector<std::u32string> out;
  for (const TextLine& l : r.lines) {
    std::u32string s;
    for (int i = 0; i < l.glyphCount; ++i)
      s += static_cast<char32_t>(r.glyphs[l.firstGlyph + i].codepoint);
    out.push_back(s);
  }
  return out;
}

TEST(Utf8, DecodesAndReplacesMalformedBytes) {
  struct Case {
    std::string bytes;
    std::vector<uint32_t> cps;
  };
  const Case cases[] = {
      {"Ab", {'A', 'b'}},
      {"\xE5\x85\xB3\xE5\x8D\xA1", {0x5173, 0x5361}},  // 关卡
      {"\xF0\x9F\x98\x80", {0x1F600}},
      {"\xE5\x85", {0xFFFD, 0xFFFD}},              // truncated sequence
      {"\xC0\xAF", {0xFFFD, 0xFFFD}},              // overlong '/'
      {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},  // a surrogate
      {"a\xFFz", {'a', 0xFFFD, 'z'}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DecodeUtf8(c.bytes), c.cps) << ::testing::PrintToString(c.bytes);
}

TEST(FontLookup, FontconfigFindsAChineseFont) {
  std::string file;
  int face = -1;
  ASSERT_TRUE(Font::FindWithFontconfig(":lang=zh-cn", file, face));
  EXPECT_FALSE(file.empty());
  EXPECT_GE(face, 0);
  REQUIRE_FONT();
  for (uint32_t c : {0x5173u, 0x5361u, 0x89E3u, 0x6551u, 0x53D1u, 0x73B0u})  // 关 卡 解 救 发 现
    EXPECT_TRUE(TheFont()->HasGlyph(c)) << std::hex << c;
}

TEST(FontLookup, BadFontFilesGiveNullNotACrash) {
  EXPECT_EQ(Font::Load("no/such/font.ttf"), nullptr);
  EXPECT_EQ(Font::FromMemory({}, 0, "empty"), nullptr);
  EXPECT_EQ(Font::FromMemory(std::vector<uint8_t>(64, 0xAB), 0, "garbage"), nullptr);
  std::vector<uint8_t> ttcHeader = {'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0, 0, 1, 0x7F, 0, 0, 0};
  EXPECT_EQ(Font::FromMemory(ttcHeader, 0, "collection pointing past its end"), nullptr);
  EXPECT_EQ(Font::FromMemory(ttcHeader, 5, "face index past the count"), nullptr);
  EXPECT_EQ(LayoutText(nullptr, "x", {0, 0, 100, 100}, {}).glyphs.size(), 0u);
}

// Glyphs are drawn from a distance field made by a routine that skips the edges too far away to
// matter; it must give stb_truetype's own field byte for byte, over curved and straight outlines,
// thin strokes, holes, dense ideographs and punctuation.
TEST(Font, GlyphDistanceFieldsAreStbTruetypesOwn) {
  REQUIRE_FONT();
  testing::TinyFont tiny = testing::MakeTinyFont();
  std::shared_ptr<Font> square = Font::FromMemory(tiny.bytes, 0, "tiny");
  ASSERT_NE(square, nullptr);
  struct Case {
    Font* font;
    const char* text;
  } cases[] = {
      {TheFont().get(), "Ag@%&8Qi|,.-1"},
      {TheFont().get(), "救命关喜欢游戏吗"},
      {TheFont().get(), "！？，。"},
      {square.get(), "AB"},
  };
  for (const Case& c : cases) {
    for (uint32_t cp : DecodeUtf8(c.text)) {
      const Font::DistanceField fast = c.font->GlyphDistanceField(cp);
      const Font::DistanceField every = c.font->GlyphDistanceField(cp, true);
      ASSERT_FALSE(every.values.empty()) << "U+" << std::hex << cp;
      EXPECT_EQ(fast.width, every.width) << "U+" << std::hex << cp;
      EXPECT_EQ(fast.height, every.height) << "U+" << std::hex << cp;
      EXPECT_EQ(fast.xoff, every.xoff) << "U+" << std::hex << cp;
      EXPECT_EQ(fast.yoff, every.yoff) << "U+" << std::hex << cp;
      EXPECT_TRUE(fast.values == every.values) << "U+" << std::hex << cp;
      // The field reaches both saturated ends and the edge between them.
      const auto [lo, hi] = std::minmax_element(every.values.begin(), every.values.end());
      EXPECT_EQ(*lo, 0) << "U+" << std::hex << cp;
      EXPECT_GT(*hi, 128) << "U+" << std::hex << cp;
    }
  }
  EXPECT_TRUE(TheFont()->GlyphDistanceField(' ').values.empty()) << "a space has no field";
}

// The atlas starts small and doubles its height when a glyph does not fit: glyphs placed before
// keep their pixels, their coordinates are rescaled, and layouts learn of it by the generation.
TEST(Font, TheAtlasGrowsKeepingTheGlyphsItHolds) {
  std::string file;
  int face = 0;
  ASSERT_TRUE(Font::FindWithFontconfig(":lang=zh-cn", file, face));
  std::shared_ptr<Font> font = Font::Load(file, face);  // an atlas of its own
  ASSERT_NE(font, nullptr);
  const int startHeight = font->atlas().height;
  const int startGeneration = font->atlasGeneration();
  const Font::DistanceField field = font->GlyphDistanceField(0x6551);  // 救
  font->Glyph(0x6551);
  uint32_t cp = 0x4E00;
  while (font->atlasGeneration() == startGeneration && cp < 0x4E00 + 2000) font->Glyph(cp++);
  ASSERT_NE(font->atlasGeneration(), startGeneration) << "never grew";
  EXPECT_EQ(font->atlas().height, startHeight * 2);
  EXPECT_EQ(font->atlas().width * font->atlas().height * 4,
            static_cast<int>(font->atlas().pixels.size()));

  // 救's pixels are where its coordinates now point (rows bottom-up, distance in alpha).
  const GlyphInfo& g = font->Glyph(0x6551);
  const Image& atlas = font->atlas();
  const int x0 = static_cast<int>(std::lround(g.uvMin.x * atlas.width));
  const int y0 = static_cast<int>(std::lround(g.uvMin.y * atlas.height));
  EXPECT_EQ(static_cast<int>(std::lround(g.uvMax.x * atlas.width)) - x0, field.width);
  EXPECT_EQ(static_cast<int>(std::lround(g.uvMax.y * atlas.height)) - y0, field.height);
  int wrong = 0;
  for (int row = 0; row < field.height; ++row)
    for (int col = 0; col < field.width; ++col)
      wrong += atlas.pixels[(static_cast<size_t>(y0 + field.height - 1 - row) * atlas.width +
                             static_cast<size_t>(x0 + col)) * 4 + 3] !=
               field.values[static_cast<size_t>(row) * field.width + col];
  EXPECT_EQ(wrong, 0);
}

TEST(TextLayout, ChineseLabelGlyphsAndMetrics) {
  REQUIRE_FONT();
  TextSettings s;
  s.fontSize = 60;
  s.alignment = TextAnchor::UpperLeft;
  const cubby::Rect box{0, 0, 1000, 200};
  TextLayoutResult r = LayoutText(TheFont().get(), "关卡 12", box, s);
  ASSERT_EQ(r.lines.size(), 1u);
  EXPECT_EQ(r.glyphs.size(), 4u) << "the space has no quad";
  EXPECT_EQ(r.missingGlyphs, 0);
  const float k = s.fontSize / Font::kBaseSize;
  EXPECT_NEAR(r.lines[0].baseline, box.height - TheFont()->ascent() * k, 1e-3f);
  EXPECT_NEAR(r.size.y, (TheFont()->ascent() - TheFont()->descent()) * k, 1e-3f);
  // Each ideograph is about one em wide and the glyphs run left to right.
  EXPECT_NEAR(TheFont()->Glyph(0x5173).advance * k, s.fontSize, s.fontSize * 0.15f);
  for (size_t i = 1; i < r.glyphs.size(); ++i) EXPECT_GT(r.glyphs[i].lo.x, r.glyphs[i - 1].lo.x);
  for (const PlacedGlyph& g : r.glyphs) {
    EXPECT_LT(g.uvLo.x, g.uvHi.x);
    EXPECT_LT(g.uvLo.y, g.uvHi.y);
  }
}

TEST(TextLayout, LineBreaking) {
  REQUIRE_FONT();
  Font* f = TheFont().get();
  TextSettings s;
  s.fontSize = 40;
  s.alignment = TextAnchor::UpperLeft;
  const float em = f->Glyph(0x4E00).advance * (s.fontSize / Font::kBaseSize);
  const float space = f->Glyph(' ').advance * (s.fontSize / Font::kBaseSize);
  float xWidth = 0;
  for (char c : std::string("hello"))
    xWidth += f->Glyph(c).advance * (s.fontSize / Font::kBaseSize);
  struct Case {
    const char* what;
    std::string text;
    float width;
    bool wrap;
    std::vector<std::u32string> lines;
  };
  const std::vector<Case> cases = {
      {"CJK breaks between any two characters",
       "一二三四五六七八九十",
       em * 4.5f,
       true,
       {U"一二三四", U"五六七八", U"九十"}},
      {"no wrapping keeps one line",
       "一二三四五六七八九十",
       em * 4.5f,
       false,
       {U"一二三四五六七八九十"}},
      {"Latin breaks at spaces",
       "hello hello hello",
       xWidth * 2 + space * 1.5f,
       true,
       {U"hellohello", U"hello"}},
      {"a word longer than the line breaks inside",
       "hellohello",
       xWidth * 1.4f,
       true,
       {U"helloh", U"ello"}},
      {"explicit newlines", "一二\n三", em * 10, true, {U"一二", U"三"}},
      {"an empty line is kept", "一\n\n二", em * 10, true, {U"一", U"", U"二"}},
      {"a comma never starts a line", "一二，三四", em * 2.5f, true, {U"一", U"二，", U"三四"}},
      {"mixed: Latin word stays whole after CJK",
       "关卡 level",
       em * 3.2f,
       true,
       {U"关卡", U"level"}},
  };
  for (const Case& c : cases) {
    s.wrap = c.wrap;
    TextLayoutResult r = LayoutText(f, c.text, {0, 0, c.width, 500}, s);
    EXPECT_EQ(Lines(r), c.lines) << c.what;
  }
}

TEST(TextLayout, AlignmentPlacesTheBlockAndEachLine) {
  REQUIRE_FONT();
  Font* f = TheFont().get();
  const cubby::Rect box{-300, -100, 600, 200};
  TextSettings s;
  s.fontSize = 50;
  const float k = s.fontSize / Font::kBaseSize;
  const float asc = f->ascent() * k, desc = f->descent() * k;
  struct Case {
    TextAnchor a;
    float firstBaseline;
    float lineLeft;  // where the pen starts, relative to the line width w
    float lineLeftPerWidth;
  };
  const float mid = (box.height + (asc - desc)) * 0.5f;
  const Case cases[] = {
      {TextAnchor::UpperLeft, box.y + box.height - asc, box.x, 0},
      {TextAnchor::MiddleCenter, box.y + mid - asc, box.x + box.width * 0.5f, -0.5f},
      {TextAnchor::LowerRight, box.y - desc, box.x + box.width, -1},
  };
  for (const Case& c : cases) {
    s.alignment = c.a;
    TextLayoutResult r = LayoutText(f, "一二三", box, s);
    ASSERT_EQ(r.lines.size(), 1u);
    EXPECT_NEAR(r.lines[0].baseline, c.firstBaseline, 1e-2f) << int(c.a);
    float pen = c.lineLeft + c.lineLeftPerWidth * r.lines[0].width;
    // The first glyph's quad starts at the pen plus its (small) bearing less the padding.
    const GlyphInfo& g = f->Glyph(0x4E00);
    EXPECT_NEAR(r.glyphs[0].lo.x, pen + g.boxMin.x * k, 1e-2f) << int(c.a);
  }
}

TEST(TextLayout, MissingCharactersAreCountedAndSkipped) {
  REQUIRE_FONT();
  TextLayoutResult r = LayoutText(TheFont().get(),
                                  "a\xEE\x80\x80"
                                  "b",
                                  {0, 0, 500, 100}, {});
  EXPECT_EQ(r.missingGlyphs, 1);
  EXPECT_EQ(r.glyphs.size(), 2u);
}

}  // namespace
}  // namespace cubby
