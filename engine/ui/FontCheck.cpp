// The font file checks: big-endian reads that never leave the file, mirroring the reads
// stb_truetype makes.
#include "engine/ui/FontCheck.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace cubby {
namespace {

// stb_truetype keeps offsets in ints.
constexpr uint64_t kMaxFontBytes = 0x7fffffff;
// Composite glyphs may refer to composites; more glyphs than this in one outline is refused
// (real accented letters use two or three).
constexpr int kMaxGlyphsPerOutline = 64;
// The distance field visits every edge for every pixel, so outline size bounds the time a glyph
// takes; the most intricate Chinese characters have a few hundred points.
constexpr uint64_t kMaxPointsPerOutline = 4096;

// A bounded view of the file: every read says whether it fitted.
class Reader {
 public:
  explicit Reader(std::span<const uint8_t> bytes) : b_(bytes) {}
  uint64_t size() const { return b_.size(); }
  // Written with a subtraction because offset + length could wrap; the first test keeps the
  // subtraction from going below zero.
  bool Has(uint64_t offset, uint64_t length) const {
    return offset <= b_.size() && length <= b_.size() - offset;
  }
  // None of the reads below tests its position. The caller must first prove the bytes are there,
  // either with Has or against the end of a table already known to lie in the file.
  uint32_t U8(uint64_t at) const { return b_[at]; }
  uint32_t U16(uint64_t at) const { return uint32_t(b_[at]) << 8 | b_[at + 1]; }
  // The cast to 16 bits restores the sign: 0xffff becomes -1, the contour count that marks a
  // composite glyph.
  int32_t S16(uint64_t at) const { return int16_t(U16(at)); }
  uint32_t U32(uint64_t at) const { return U16(at) << 16 | U16(at + 2); }
  // Compares exactly four bytes, so tags holding zero bytes work.
  bool Tag(uint64_t at, const char* tag) const { return std::memcmp(&b_[at], tag, 4) == 0; }

 private:
  std::span<const uint8_t> b_;
};

bool Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return false;
}

struct Table {
  uint64_t offset = 0, length = 0;
  // stb_truetype takes a table at offset 0 for a missing one.
  bool present() const { return offset != 0; }
  // Both fields come from 32-bit reads, so this 64-bit sum cannot wrap.
  uint64_t end() const { return offset + length; }
};

// The first directory record with this tag, as stb_truetype's lookup takes it.
Table FindTable(const Reader& r, uint64_t face, const char* tag) {
  // Valid only once CheckFontFace has shown the whole directory to be in the file.
  const uint32_t count = r.U16(face + 4);
  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t rec = face + 12 + 16 * uint64_t(i);
    // The search ends at the first match even if its offset is 0, which then counts as missing.
    if (r.Tag(rec, tag)) return {r.U32(rec + 8), r.U32(rec + 12)};
  }
  return {};
}

// The cmap subtable stb_truetype settles on: the last Unicode record of the table.
bool CheckCmap(const Reader& r, const Table& cmap, std::string* error) {
  if (cmap.length < 4) return Fail(error, "cmap table too short");
  const uint32_t records = r.U16(cmap.offset + 2);
  // Two records, for example, need 4 + 8 * 2 = 20 bytes.
  if (4 + 8 * uint64_t(records) > cmap.length) return Fail(error, "cmap records past the table");
  uint64_t sub = 0;
  for (uint32_t i = 0; i < records; ++i) {
    const uint64_t rec = cmap.offset + 4 + 8 * uint64_t(i);
    const uint32_t platform = r.U16(rec), encoding = r.U16(rec + 2);
    // Each match overwrites sub, so the last one wins and only that subtable is checked further.
    if ((platform == 3 && (encoding == 1 || encoding == 10)) || platform == 0)
      sub = cmap.offset + r.U32(rec + 4);
  }
  if (sub == 0) return Fail(error, "no Unicode character map");
  const uint64_t end = cmap.end();
  // Covers the format and the field after it; formats with longer headers test for them before
  // reading on.
  if (sub + 4 > end) return Fail(error, "character map past the cmap table");
  const uint32_t format = r.U16(sub);
  switch (format) {
    case 0: {
      // The length includes the 6-byte header, so 262 leaves room for 256 one-byte glyph ids.
      const uint32_t length = r.U16(sub + 2);
      if (length < 6 || sub + length > end) return Fail(error, "character map past the table");
      return true;
    }
    case 6: {
      if (sub + 10 > end) return Fail(error, "character map past the table");
      const uint32_t count = r.U16(sub + 8);
      if (sub + 10 + 2 * uint64_t(count) > end) return Fail(error, "character map past the table");
      return true;
    }
    case 4: {
      if (sub + 14 > end) return Fail(error, "character map past the table");
      // The format stores twice the segment count; the search fields below are halved for the same
      // reason, giving segments rather than bytes.
      const uint64_t segs = r.U16(sub + 6) >> 1;
      if (segs == 0) return Fail(error, "character map without segments");
      // The 16 is a 14-byte header plus the 2 bytes of padding after the end codes. Each segment
      // then has one two-byte entry in four parallel arrays, so 3 segments need 40 bytes.
      if (sub + 16 + 8 * segs > end) return Fail(error, "character map segments past the table");
      // The binary search reads endCount[rangeShift], then moves forward by halving
      // searchRange entrySelector times: the furthest segment it can reach must exist.
      const uint64_t searchRange = r.U16(sub + 8) >> 1, entrySelector = r.U16(sub + 10),
                     rangeShift = r.U16(sub + 12) >> 1;
      // With 5 segments the usual fields, halved, are searchRange 4 and rangeShift 1, with
      // entrySelector 2: the search reaches 1 + 2 + 1 = 4, the last segment. The loop stops when
      // step reaches 0, so a huge entrySelector costs nothing.
      uint64_t furthest = rangeShift, step = searchRange;
      for (uint64_t i = 0; i < entrySelector && step > 0; ++i) furthest += (step >>= 1);
      if (furthest >= segs) return Fail(error, "character map search leaves its segments");
      // A segment with a range offset reads glyph ids from there, one per character.
      const uint64_t ends = sub + 14, starts = ends + 2 + 2 * segs, offsets = starts + 4 * segs;
      for (uint64_t i = 0; i < segs; ++i) {
        const uint32_t last = r.U16(ends + 2 * i), first = r.U16(starts + 2 * i);
        const uint32_t offset = r.U16(offsets + 2 * i);
        // A zero offset means glyph ids are computed from a delta, with no further read, and a
        // reversed range holds no characters.
        if (offset == 0 || last < first) continue;
        // The offset counts from its own position in the array, hence offsets + 2 * i as the base.
        // For characters 65 to 90 the last id starts 50 bytes after the first, and the final 2
        // covers the id itself.
        if (offsets + 2 * i + offset + 2 * uint64_t(last - first) + 2 > end)
          return Fail(error, "character map glyph ids past the table");
      }
      return true;
    }
    case 12:
    case 13: {
      if (sub + 16 > end) return Fail(error, "character map past the table");
      // A 32-bit count times 12 fits easily in 64 bits, so the comparison below cannot wrap.
      const uint64_t groups = r.U32(sub + 12);
      if (sub + 16 + 12 * groups > end) return Fail(error, "character map groups past the table");
      return true;
    }
    default:
      // stb_truetype stops on an assertion for any other format.
      return Fail(error, "unsupported character map format");
  }
}

// The kern table as stb_truetype reads it: the first subtable's pairs.
bool KernUsable(const Reader& r, const Table& kern) {
  // The pairs start at byte 18, after the table, subtable and pair headers. Each takes 6 bytes, so
  // 10 pairs need 78.
  if (kern.length < 18) return false;
  const uint64_t pairs = r.U16(kern.offset + 10);
  return 18 + 6 * pairs <= kern.length;
}

// A coverage table: its records in bounds; *maxIndex is the highest coverage index it yields.
bool CoverageOk(const Reader& r, uint64_t at, uint64_t end, uint64_t* maxIndex) {
  *maxIndex = 0;
  // The position comes from offsets in the file and may already be past the end, so it is tested
  // before the first read.
  if (at + 4 > end) return false;
  const uint32_t format = r.U16(at), count = r.U16(at + 2);
  if (format == 1) {
    if (at + 4 + 2 * uint64_t(count) > end) return false;
    *maxIndex = count ? count - 1 : 0;
  } else if (format == 2) {
    if (at + 4 + 6 * uint64_t(count) > end) return false;
    for (uint32_t i = 0; i < count; ++i) {
      const uint64_t rec = at + 4 + 6 * uint64_t(i);
      const uint32_t first = r.U16(rec), last = r.U16(rec + 2), start = r.U16(rec + 4);
      // Glyphs 20 to 25 starting at index 10 yield indices up to 15. The maximum is taken over all
      // ranges because their order is not assumed; reversed ranges match nothing.
      if (last >= first) *maxIndex = std::max<uint64_t>(*maxIndex, start + (last - first));
    }
  }
  return true;  // other formats match nothing
}

// Each && proves the count field is in bounds before the count is read. Format 1 holds a two-byte
// class per glyph after 6 bytes, format 2 holds 6-byte ranges after 4.
bool ClassDefOk(const Reader& r, uint64_t at, uint64_t end) {
  if (at + 2 > end) return false;
  const uint32_t format = r.U16(at);
  if (format == 1) return at + 6 <= end && at + 6 + 2 * uint64_t(r.U16(at + 4)) <= end;
  if (format == 2) return at + 4 <= end && at + 4 + 6 * uint64_t(r.U16(at + 2)) <= end;
  return true;  // other formats give no class
}

// The pair-adjustment lookups of GPOS, every structure stb_truetype can reach from them.
bool GposUsable(const Reader& r, const Table& gpos) {
  // Offsets nest: the list counts from the table, a lookup from the list, a subtable from its
  // lookup, and coverage, classes and pair sets from their subtable. Each sum is compared with the
  // end of GPOS before anything is read there.
  const uint64_t g = gpos.offset, end = gpos.end();
  if (gpos.length < 10) return false;
  if (r.U16(g) != 1 || r.U16(g + 2) != 0) return true;  // not read at all
  const uint64_t list = g + r.U16(g + 8);
  if (list + 2 > end) return false;
  const uint32_t lookups = r.U16(list);
  if (list + 2 + 2 * uint64_t(lookups) > end) return false;
  for (uint32_t i = 0; i < lookups; ++i) {
    const uint64_t lookup = list + r.U16(list + 2 + 2 * uint64_t(i));
    if (lookup + 6 > end) return false;
    const uint32_t subtables = r.U16(lookup + 4);
    // Only pair adjustment, type 2, is followed. The header of every lookup must still fit, since
    // its type has to be read to skip it.
    if (r.U16(lookup) != 2) continue;
    if (lookup + 6 + 2 * uint64_t(subtables) > end) return false;
    for (uint32_t s = 0; s < subtables; ++s) {
      const uint64_t st = lookup + r.U16(lookup + 6 + 2 * uint64_t(s));
      if (st + 4 > end) return false;
      uint64_t maxIndex = 0;
      // Runs before the format is looked at, so bad coverage makes GPOS unusable whatever the
      // subtable's format.
      if (!CoverageOk(r, st + r.U16(st + 2), end, &maxIndex)) return false;
      const uint32_t format = r.U16(st);
      if (format == 1) {
        if (st + 10 > end) return false;
        // Value formats 4 and 0 mean one horizontal advance for the first glyph and nothing for
        // the second. The record sizes used below hold only for this combination; others are
        // skipped without failing the table.
        if (r.U16(st + 4) != 4 || r.U16(st + 6) != 0) continue;
        // If coverage yields index 9 but there are 3 sets, ten offsets must fit, not three.
        const uint32_t sets = r.U16(st + 8);
        // The pair-set offset is read for any coverage index before it is compared with the
        // set count.
        if (st + 10 + 2 * (std::max<uint64_t>(maxIndex + 1, sets)) > end) return false;
        for (uint32_t k = 0; k < sets; ++k) {
          const uint64_t set = st + r.U16(st + 10 + 2 * uint64_t(k));
          // A pair set is a count followed by 4-byte records, each a second glyph and an advance.
          if (set + 2 > end || set + 2 + 4 * uint64_t(r.U16(set)) > end) return false;
        }
      } else if (format == 2) {
        if (st + 16 > end) return false;
        if (r.U16(st + 4) != 4 || r.U16(st + 6) != 0) continue;
        if (!ClassDefOk(r, st + r.U16(st + 8), end) || !ClassDefOk(r, st + r.U16(st + 10), end))
          return false;
        const uint64_t classes1 = r.U16(st + 12), classes2 = r.U16(st + 14);
        // The matrix has one two-byte advance per pair of classes: 3 by 4 classes take 24 bytes
        // after the 16-byte header.
        if (st + 16 + 2 * classes1 * classes2 > end) return false;
      }
    }
  }
  return true;
}

// One glyph and the glyphs it refers to; budget counts the glyphs left for this outline.
bool GlyphOk(const Reader& r, const FontFaceLayout& f, int glyph, int& budget, uint64_t& pointsLeft,
             std::string* error) {
  // The budget is shared by reference through the whole recursion, so it limits the total number
  // of glyphs as well as the depth. A glyph that contains itself uses it up and is refused on the
  // 65th visit.
  if (--budget < 0) return Fail(error, "composite glyph refers to too many glyphs (or a cycle)");
  // Component indices come straight from the file, so this must precede the loca reads.
  if (glyph < 0 || glyph >= f.numGlyphs) return Fail(error, "glyph index past the glyphs");
  uint64_t g1, g2;
  // Format 0 stores half the offset, so a stored 100 means byte 200. Reading the entry after the
  // glyph's own is in bounds because CheckFontFace requires numGlyphs + 1 entries.
  if (f.indexToLocFormat == 0) {
    g1 = uint64_t(r.U16(f.loca + 2 * uint64_t(glyph))) * 2;
    g2 = uint64_t(r.U16(f.loca + 2 * uint64_t(glyph) + 2)) * 2;
  } else {
    g1 = r.U32(f.loca + 4 * uint64_t(glyph));
    g2 = r.U32(f.loca + 4 * uint64_t(glyph) + 4);
  }
  if (g1 == g2) return true;  // an empty glyph: nothing is read
  if (g1 > g2 || g2 > f.glyfLength) return Fail(error, "glyph outline past the glyf table");
  const uint64_t g = f.glyf + g1, len = g2 - g1;
  if (len < 10) return Fail(error, "glyph shorter than its header");
  const int contours = r.S16(g);
  if (contours > 0) {
    // From here p is an offset inside the glyph, first at the instruction length that follows the
    // contour ends; the + 2 below covers that field.
    uint64_t p = 10 + 2 * uint64_t(contours);
    if (p + 2 > len) return Fail(error, "glyph contour ends past the glyph");
    uint32_t previous = 0;
    for (int c = 0; c < contours; ++c) {
      const uint32_t last = r.U16(g + 10 + 2 * uint64_t(c));
      // Strictly rising ends make the last one the highest point index, which the point count
      // below depends on.
      if (c > 0 && last <= previous) return Fail(error, "glyph contour ends out of order");
      previous = last;
    }
    const uint64_t points = uint64_t(previous) + 1;
    // Components draw on the same allowance, so a composite cannot pass the limit by spreading its
    // points. It also bounds the flags vector.
    if (points > pointsLeft) return Fail(error, "glyph outline has too many points");
    pointsLeft -= points;
    // A last contour of one point makes the reader look one point past its array.
    const uint32_t lastStart = contours > 1 ? r.U16(g + 10 + 2 * uint64_t(contours - 2)) + 1 : 0;
    // Contour ends 3, 7, 8 give a last start of 8, equal to the last end, so the glyph is refused.
    // With a single contour the start is 0, which refuses a lone point.
    if (previous == lastStart) return Fail(error, "glyph ends with a contour of one point");
    // The new p may lie past the glyph. There is at least one point, so the flag loop tests p
    // before anything is read there.
    p += 2 + r.U16(g + p);  // the instructions
    std::vector<uint8_t> flags(points);
    uint32_t repeat = 0;
    uint8_t flag = 0;
    for (uint64_t i = 0; i < points; ++i) {
      if (repeat == 0) {
        if (p >= len) return Fail(error, "glyph flags past the glyph");
        flag = uint8_t(r.U8(g + p++));
        // Bit 8 says a repeat count follows: a count of 3 makes this flag serve four points. A
        // repeat longer than the remaining points is simply cut off by the loop.
        if (flag & 8) {
          if (p >= len) return Fail(error, "glyph flags past the glyph");
          repeat = r.U8(g + p++);
        }
      } else {
        --repeat;
      }
      flags[i] = flag;
    }
    uint64_t coordinates = 0;
    for (uint8_t f8 : flags) {
      // Bit 2 means a one-byte x; without it, bit 16 means x is unchanged and takes no bytes,
      // otherwise x takes two. Bits 4 and 32 do the same for y, so a flag of 34 adds one byte for
      // x and none for y.
      coordinates += (f8 & 2) ? 1 : (f8 & 16) ? 0 : 2;
      coordinates += (f8 & 4) ? 1 : (f8 & 32) ? 0 : 2;
    }
    if (p + coordinates > len) return Fail(error, "glyph coordinates past the glyph");
    return true;
  }
  if (contours == 0) return true;
  if (contours < -1) return Fail(error, "glyph of an unknown kind");
  // A composite: components until one without the more-components flag.
  uint64_t p = 10;
  for (;;) {
    if (p + 4 > len) return Fail(error, "glyph component past the glyph");
    const uint32_t flags = r.U16(g + p), part = r.U16(g + p + 2);
    p += 4;
    // Components placed by matching points stop stb_truetype on an assertion.
    if (!(flags & 2)) return Fail(error, "glyph component placed by points");
    // Bit 1 selects two-byte placement arguments instead of one-byte ones. The optional transform
    // after them is one scale, two scales or a 2 by 2 matrix, two bytes per number.
    p += (flags & 1) ? 4 : 2;
    if (flags & 8)
      p += 2;
    else if (flags & 64)
      p += 4;
    else if (flags & 128)
      p += 8;
    if (p > len) return Fail(error, "glyph component past the glyph");
    // The component's index is tested on entry to the call, and both allowances carry on from what
    // is left here.
    if (!GlyphOk(r, f, int(part), budget, pointsLeft, error)) return false;
    // Bit 32 announces another component. Each round advances p by at least 6, so the loop ends
    // even if the bit is always set.
    if (!(flags & 32)) return true;
  }
}

}  // namespace

// The order matters: header, directory and table bounds come first, because later reads rely on
// them without testing the file size again. The layout is written only after the required tables
// pass, so a failure leaves it untouched.
bool CheckFontFace(std::span<const uint8_t> bytes, int faceIndex, FontFaceLayout& out,
                   std::string* error, bool acceptCff) {
  const Reader r(bytes);
  // Covers the tag and, for a collection, the version and face count read below.
  if (r.size() < 12) return Fail(error, "shorter than a font header");
  if (r.size() > kMaxFontBytes) return Fail(error, "larger than 2 GiB");
  if (faceIndex < 0) return Fail(error, "negative face index");
  uint64_t face = 0;
  const bool single = r.Tag(0, "1\0\0\0") || r.Tag(0, "typ1") || r.Tag(0, "OTTO") ||
                      r.Tag(0, "\0\1\0\0") || r.Tag(0, "true");
  if (single) {
    if (faceIndex != 0) return Fail(error, "no such face in the file");
  } else if (r.Tag(0, "ttcf")) {
    const uint32_t version = r.U32(4);
    if (version != 0x00010000 && version != 0x00020000)
      return Fail(error, "font collection of an unknown version");
    // Read as signed: a count with its top bit set turns negative, so every face index is refused.
    const int32_t faces = int32_t(r.U32(8));
    if (faceIndex >= faces) return Fail(error, "no such face in the collection");
    if (!r.Has(12 + 4 * uint64_t(faceIndex), 4)) return Fail(error, "face offset past the file");
    face = r.U32(12 + 4 * uint64_t(faceIndex));
  } else {
    return Fail(error, "not a TrueType font");
  }
  if (!r.Has(face, 12)) return Fail(error, "face header past the file");
  const uint32_t tables = r.U16(face + 4);
  if (!r.Has(face + 12, 16 * uint64_t(tables))) return Fail(error, "table directory past the file");
  // Checks every record, including tables not used here. Afterwards, staying within a table's end
  // is enough to stay within the file.
  for (uint32_t i = 0; i < tables; ++i) {
    const uint64_t rec = face + 12 + 16 * uint64_t(i);
    if (!r.Has(r.U32(rec + 8), r.U32(rec + 12))) return Fail(error, "a table lies past the file");
  }

  const Table cmap = FindTable(r, face, "cmap"), head = FindTable(r, face, "head"),
              hhea = FindTable(r, face, "hhea"), hmtx = FindTable(r, face, "hmtx"),
              maxp = FindTable(r, face, "maxp"), loca = FindTable(r, face, "loca"),
              glyf = FindTable(r, face, "glyf");
  if (!cmap.present() || !head.present() || !hhea.present() || !hmtx.present() || !maxp.present())
    return Fail(error, "a required table is missing");
  const bool cff = !glyf.present();
  if (cff && (!acceptCff || !FindTable(r, face, "CFF ").present()))
    return Fail(error, "no TrueType outlines (CFF fonts are not supported)");
  if (!cff && !loca.present()) return Fail(error, "glyph locations missing");
  // Covers the fields read at 18 and 50; the hhea and maxp minimums do the same for their fields
  // at 34 and 4.
  if (head.length < 54) return Fail(error, "head table too short");
  if (r.U16(head.offset + 18) < 16) return Fail(error, "units per em out of range");
  const uint32_t locFormat = r.U16(head.offset + 50);
  if (locFormat > 1) return Fail(error, "unknown glyph location format");
  if (hhea.length < 36) return Fail(error, "hhea table too short");
  if (maxp.length < 6) return Fail(error, "maxp table too short");
  const uint32_t glyphs = r.U16(maxp.offset + 4), metrics = r.U16(hhea.offset + 34);
  if (glyphs == 0) return Fail(error, "font without glyphs");
  if (metrics == 0 || metrics > glyphs) return Fail(error, "horizontal metrics count out of range");
  // The first glyphs have 4 bytes each, an advance and a bearing, and the rest only a 2-byte
  // bearing: 10 glyphs with 4 metrics need 16 + 12 = 28. The subtraction cannot wrap because
  // metrics is at most glyphs.
  if (4 * uint64_t(metrics) + 2 * uint64_t(glyphs - metrics) > hmtx.length)
    return Fail(error, "hmtx table too short for its glyphs");
  // One entry more than there are glyphs, as each outline ends where the next begins: 100 glyphs
  // need 202 or 404 bytes.
  if (!cff && (uint64_t(glyphs) + 1) * (locFormat ? 4 : 2) > loca.length)
    return Fail(error, "loca table too short for its glyphs");
  if (!CheckCmap(r, cmap, error)) return false;

  out = {};
  out.faceOffset = uint32_t(face);
  out.loca = uint32_t(loca.offset);
  out.locaLength = uint32_t(loca.length);
  out.glyf = uint32_t(glyf.offset);
  out.glyfLength = uint32_t(glyf.length);
  out.numGlyphs = int(glyphs);
  out.indexToLocFormat = int(locFormat);
  out.cffOutlines = cff;
  const Table kern = FindTable(r, face, "kern"), gpos = FindTable(r, face, "GPOS");
  // An absent table counts as usable; a malformed one clears its flag without failing the font.
  out.kernUsable = !kern.present() || KernUsable(r, kern);
  out.gposUsable = !gpos.present() || GposUsable(r, gpos);
  return true;
}

bool CheckGlyph(std::span<const uint8_t> bytes, const FontFaceLayout& layout, int glyph,
                std::string* error) {
  // Only the index is tested here; neither the bytes nor the error text is touched.
  if (layout.cffOutlines) return glyph >= 0 && glyph < layout.numGlyphs;
  // Both allowances start afresh for each top-level glyph.
  int budget = kMaxGlyphsPerOutline;
  uint64_t pointsLeft = kMaxPointsPerOutline;
  return GlyphOk(Reader(bytes), layout, glyph, budget, pointsLeft, error);
}

}  // namespace cubby
