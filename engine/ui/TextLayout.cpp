// UTF-8 decoding, line breaking for Latin and CJK text, and glyph placement with alignment.
#include "engine/ui/TextLayout.h"

#include <algorithm>

#include "engine/ui/Font.h"

namespace cubby {

std::vector<uint32_t> DecodeUtf8(std::string_view s) {
  std::vector<uint32_t> out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    auto b = static_cast<unsigned char>(s[i]);
    int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    uint32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      auto c = static_cast<unsigned char>(s[i + k]);
      if ((c & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (c & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are malformed too.
    static const uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (!ok || cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<size_t>(len);
  }
  return out;
}

bool IsCjk(uint32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
         (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

namespace {

// Punctuation that must not start a line (it stays with the character before it).
bool NoBreakBefore(uint32_t c) {
  static const uint32_t kList[] = {0x3001, 0x3002, 0xFF0C, 0xFF0E, 0xFF01, 0xFF1F, 0xFF1B,
                                   0xFF1A, 0xFF09, 0x300B, 0x300D, 0x300F, 0x3011, 0x2026,
                                   0x2019, 0x201D, ',',    '.',    '!',    '?',    ';',
                                   ':',    ')',    ']',    '}',    '%'};
  return std::find(std::begin(kList), std::end(kList), c) != std::end(kList);
}
// Punctuation that must not end a line (it stays with the character after it).
bool NoBreakAfter(uint32_t c) {
  static const uint32_t kList[] = {0xFF08, 0x300A, 0x300C, 0x300E, 0x3010,
                                   0x2018, 0x201C, '(',    '[',    '{'};
  return std::find(std::begin(kList), std::end(kList), c) != std::end(kList);
}
bool IsSpace(uint32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

// May a line break between a and b (b then starts the next line)?
bool BreakBetween(uint32_t a, uint32_t b) {
  if (NoBreakBefore(b) || NoBreakAfter(a)) return false;
  if (IsSpace(a)) return true;
  return IsCjk(a) || IsCjk(b);
}

}  // namespace

TextLayoutResult LayoutText(Font* font, std::string_view text, const Rect& rect,
                            const TextSettings& s) {
  TextLayoutResult out;
  if (!font || text.empty() || s.fontSize <= 0) return out;
  const float k = s.fontSize / Font::kBaseSize;  // canvas units per atlas pixel
  const float lineHeight = (font->ascent() - font->descent() + font->lineGap()) * k * s.lineSpacing;
  const std::vector<uint32_t> cps = DecodeUtf8(text);

  // 1. Split into lines: [begin, end) ranges of cps, trailing spaces excluded from the width.
  struct Range {
    size_t begin, end;
    float width;
  };
  std::vector<Range> lines;
  auto advanceOf = [&](size_t i) {
    float a = font->Glyph(cps[i]).advance * k;
    if (i + 1 < cps.size()) a += font->Kerning(cps[i], cps[i + 1]) * k;
    return a;
  };
  auto widthOf = [&](size_t b, size_t e) {
    while (e > b && IsSpace(cps[e - 1])) --e;
    float w = 0;
    for (size_t i = b; i < e; ++i)
      w +=
          font->Glyph(cps[i]).advance * k + (i + 1 < e ? font->Kerning(cps[i], cps[i + 1]) * k : 0);
    return w;
  };
  size_t lineStart = 0;
  size_t lastBreak =
      0;  // a break opportunity before cps[lastBreak] within the current line; 0 = none
  float x = 0;
  for (size_t i = 0; i < cps.size(); ++i) {
    uint32_t c = cps[i];
    if (c == '\n') {
      lines.push_back({lineStart, i, widthOf(lineStart, i)});
      lineStart = i + 1;
      lastBreak = 0;
      x = 0;
      continue;
    }
    if (i > lineStart && BreakBetween(cps[i - 1], c)) lastBreak = i;
    float a = advanceOf(i);
    bool overflows = s.wrap && x + a > rect.width + 1e-3f && i > lineStart && !IsSpace(c);
    if (overflows) {
      size_t cut = lastBreak > lineStart ? lastBreak : i;  // no opportunity: break inside the word
      lines.push_back({lineStart, cut, widthOf(lineStart, cut)});
      lineStart = cut;
      lastBreak = 0;
      x = 0;
      for (size_t j = cut; j < i; ++j) x += advanceOf(j);
    }
    x += a;
  }
  lines.push_back({lineStart, cps.size(), widthOf(lineStart, cps.size())});

  // 2. Vertical placement of the block, then each line's horizontal alignment.
  const float ascent = font->ascent() * k, descent = font->descent() * k;
  const float blockHeight = (ascent - descent) + lineHeight * float(lines.size() - 1);
  int row = static_cast<int>(s.alignment) / 3;  // 0 upper, 1 middle, 2 lower
  int col = static_cast<int>(s.alignment) % 3;  // 0 left, 1 centre, 2 right
  float top = rect.y + rect.height;
  if (row == 1) top = rect.y + (rect.height + blockHeight) * 0.5f;
  if (row == 2) top = rect.y + blockHeight;

  float widest = 0;
  for (size_t li = 0; li < lines.size(); ++li) {
    const Range& r = lines[li];
    TextLine line;
    line.firstGlyph = static_cast<int>(out.glyphs.size());
    line.width = r.width;
    line.baseline = top - ascent - lineHeight * float(li);
    widest = std::max(widest, r.width);
    float pen = rect.x;
    if (col == 1) pen = rect.x + (rect.width - r.width) * 0.5f;
    if (col == 2) pen = rect.x + rect.width - r.width;
    // Leading spaces at the start of a wrapped line are dropped like trailing ones.
    size_t b = r.begin;
    if (li > 0 && cps[r.begin - 1] != '\n')
      while (b < r.end && IsSpace(cps[b])) ++b;
    for (size_t i = b; i < r.end; ++i) {
      const GlyphInfo& g = font->Glyph(cps[i]);
      if (!g.present && !IsSpace(cps[i])) ++out.missingGlyphs;
      if (g.present && g.boxMax.x > g.boxMin.x) {
        PlacedGlyph pg;
        pg.codepoint = cps[i];
        pg.lo = {pen + g.boxMin.x * k, line.baseline + g.boxMin.y * k};
        pg.hi = {pen + g.boxMax.x * k, line.baseline + g.boxMax.y * k};
        pg.uvLo = g.uvMin;
        pg.uvHi = g.uvMax;
        pg.line = static_cast<int>(li);
        out.glyphs.push_back(pg);
      }
      pen += g.advance * k + (i + 1 < r.end ? font->Kerning(cps[i], cps[i + 1]) * k : 0);
    }
    line.glyphCount = static_cast<int>(out.glyphs.size()) - line.firstGlyph;
    out.lines.push_back(line);
  }
  out.size = {widest, blockHeight};
  return out;
}

}  // namespace cubby
