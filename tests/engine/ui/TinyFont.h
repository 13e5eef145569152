// A tiny valid TrueType font built in memory, for tests and fuzz seeds that need a font small
// enough to damage byte by byte: three glyphs (0 empty, 1 a square for 'A', 2 a composite of
// the square for 'B'), a format-4 character map, long glyph locations and one kerning pair.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace cubby::testing {

struct TinyFont {
  std::vector<uint8_t> bytes;
  struct Table {
    uint32_t offset, length;
    // Where this table's offset and length fields sit in the directory.
    uint32_t record;
  };
  std::map<std::string, Table> tables;

  uint32_t At(const std::string& tag, uint32_t offset = 0) const {
    return tables.at(tag).offset + offset;
  }
  void Put16(uint32_t at, uint32_t v) {
    bytes[at] = uint8_t(v >> 8);
    bytes[at + 1] = uint8_t(v);
  }
  void Put32(uint32_t at, uint32_t v) {
    Put16(at, v >> 16);
    Put16(at + 2, v & 0xffff);
  }
};

namespace tiny_font_detail {

struct Writer {
  std::vector<uint8_t> b;
  void U16(uint32_t v) {
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
  }
  void U32(uint32_t v) {
    U16(v >> 16);
    U16(v & 0xffff);
  }
  void S16(int v) { U16(uint32_t(uint16_t(int16_t(v)))); }
  void Zeros(size_t n) { b.insert(b.end(), n, 0); }
};

}  // namespace tiny_font_detail

inline TinyFont MakeTinyFont() {
  using tiny_font_detail::Writer;
  std::map<std::string, std::vector<uint8_t>> t;

  Writer glyf;
  // Glyph 1: one contour of four on-curve points, coordinates as 16-bit deltas.
  glyf.S16(1);
  glyf.S16(0), glyf.S16(0), glyf.S16(500), glyf.S16(700);
  glyf.U16(3);                                      // last point of contour 0
  glyf.U16(0);                                      // no instructions
  for (int i = 0; i < 4; ++i) glyf.b.push_back(1);  // on curve, x and y as words
  for (int dx : {0, 500, 0, -500}) glyf.S16(dx);
  for (int dy : {0, 0, 700, 0}) glyf.S16(dy);
  const uint32_t glyph1End = uint32_t(glyf.b.size());
  // Glyph 2: the square again, moved right by 100 units.
  glyf.S16(-1);
  glyf.S16(100), glyf.S16(0), glyf.S16(600), glyf.S16(700);
  glyf.U16(1 | 2);  // argument words, arguments are x/y offsets, no more components
  glyf.U16(1);
  glyf.S16(100), glyf.S16(0);
  const uint32_t glyph2End = uint32_t(glyf.b.size());
  t["glyf"] = glyf.b;

  Writer loca;
  for (uint32_t v : {0u, 0u, glyph1End, glyph2End}) loca.U32(v);
  t["loca"] = loca.b;

  Writer head;
  head.U32(0x00010000), head.U32(0x00010000), head.U32(0), head.U32(0x5F0F3CF5);
  head.U16(0), head.U16(1000);  // flags, units per em
  head.Zeros(16);               // created, modified
  head.S16(0), head.S16(0), head.S16(600), head.S16(700);
  head.U16(0), head.U16(8), head.S16(2);
  head.S16(1), head.S16(0);  // long glyph locations, glyph data format
  t["head"] = head.b;

  Writer hhea;
  hhea.U32(0x00010000), hhea.S16(800), hhea.S16(-200), hhea.S16(0);
  hhea.U16(600);
  hhea.Zeros(22);
  hhea.U16(3);  // horizontal metrics, one per glyph
  t["hhea"] = hhea.b;

  Writer maxp;
  maxp.U32(0x00005000), maxp.U16(3);
  t["maxp"] = maxp.b;

  Writer hmtx;
  for (int i = 0; i < 3; ++i) hmtx.U16(600), hmtx.S16(0);
  t["hmtx"] = hmtx.b;

  Writer cmap;
  cmap.U16(0), cmap.U16(1);                // version, one record
  cmap.U16(3), cmap.U16(1), cmap.U32(12);  // Windows Unicode BMP, subtable at 12
  // Format 4, two segments: 'A'..'B' -> glyphs 1..2, and the closing 0xFFFF segment.
  cmap.U16(4), cmap.U16(16 + 2 * 8), cmap.U16(0);
  cmap.U16(4), cmap.U16(4), cmap.U16(1), cmap.U16(0);  // segCountX2, searchRange, selector, shift
  cmap.U16('B'), cmap.U16(0xffff);                     // ends
  cmap.U16(0);                                         // pad
  cmap.U16('A'), cmap.U16(0xffff);                     // starts
  cmap.S16(1 - 'A'), cmap.S16(1);                      // deltas
  cmap.U16(0), cmap.U16(0);                            // range offsets
  t["cmap"] = cmap.b;

  Writer kern;
  kern.U16(0), kern.U16(1);                            // version, one subtable
  kern.U16(0), kern.U16(20), kern.U16(1);              // subtable version, length, horizontal
  kern.U16(1), kern.U16(6), kern.U16(0), kern.U16(0);  // one pair, search fields
  kern.U16(1), kern.U16(2), kern.S16(-50);             // glyph 1 then 2: 50 units closer
  t["kern"] = kern.b;

  TinyFont font;
  Writer out;
  const uint32_t count = uint32_t(t.size());
  out.U32(0x00010000), out.U16(count), out.U16(0), out.U16(0), out.U16(0);
  uint32_t offset = 12 + 16 * count;
  for (auto& [tag, data] : t) {
    const uint32_t record = uint32_t(out.b.size());
    out.b.insert(out.b.end(), tag.begin(), tag.end());
    out.U32(0);  // checksum: not read
    out.U32(offset), out.U32(uint32_t(data.size()));
    font.tables[tag] = {offset, uint32_t(data.size()), record};
    offset += (uint32_t(data.size()) + 3) & ~3u;
  }
  for (auto& [tag, data] : t) {
    out.b.insert(out.b.end(), data.begin(), data.end());
    out.Zeros(((data.size() + 3) & ~size_t(3)) - data.size());
  }
  font.bytes = out.b;
  return font;
}

}  // namespace cubby::testing
