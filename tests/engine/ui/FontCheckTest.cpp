// Font files checked before stb_truetype reads them: truncated and crafted files are refused
// with a reason, damaged glyphs are not drawn, malformed kerning is ignored, and a bad ui.font
// falls back to the system font with one warning.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/ui/Font.h"
#include "engine/ui/FontCheck.h"
#include "tests/engine/platform/TempFolder.h"
#include "tests/engine/ui/TinyFont.h"

namespace cubby {
namespace {

using testing::MakeTinyFont;
using testing::TinyFont;

// Builds a tiny valid font in memory, damages one thing in it and checks that the damage is caught
// at the right level. CheckFontFace judges the tables of a face and fills a layout, CheckGlyph
// uses that layout to judge a single outline, and Font loads and draws on top of both. A bad face
// gives no font at all, whereas a bad glyph or bad kerning leaves a font that loads without that
// part. The case tables pair an edit of the bytes with words that the reason must contain, so a
// refusal for some other cause fails the test.
struct Case {
  const char* name;
  std::function<void(TinyFont&)> edit;
  const char* reason;  // part of the reason the check must give
};

// Turns the check into one string to compare: empty when the face is accepted, otherwise the
// reason it was refused.
std::string Refusal(const TinyFont& font, int face = 0) {
  FontFaceLayout layout;
  std::string error;
  return CheckFontFace(font.bytes, face, layout, &error) ? std::string() : error;
}

// A font file is mapped, not read: it must load and draw exactly as the same bytes from memory,
// and a file cut short, empty or missing is refused with a reason, never read past its end.
TEST(FontCheck, AFontFileLoadsAsItsBytesDoAndABadOneIsRefused) {
  // The same bytes take both routes, through a file and straight from memory, so any difference
  // below comes from the way they were loaded.
  TinyFont tiny = MakeTinyFont();
  const std::string whole(tiny.bytes.begin(), tiny.bytes.end());
  cubby::testing::TempFolder folder;
  folder.Write("tiny.ttf", whole);
  auto fromFile = Font::Load(folder.File("tiny.ttf"));
  auto fromMemory = Font::FromMemory(tiny.bytes, 0, "tiny");
  ASSERT_NE(fromFile, nullptr);
  ASSERT_NE(fromMemory, nullptr);
  EXPECT_EQ(fromFile->ascent(), fromMemory->ascent());
  EXPECT_EQ(fromFile->Kerning('A', 'B'), fromMemory->Kerning('A', 'B'));
  for (uint32_t c : {uint32_t('A'), uint32_t('B')}) {
    const GlyphInfo& a = fromFile->Glyph(c);
    const GlyphInfo& b = fromMemory->Glyph(c);
    EXPECT_TRUE(a.present) << c;
    EXPECT_EQ(a.advance, b.advance) << c;
    EXPECT_EQ(a.boxMin, b.boxMin) << c;
    EXPECT_EQ(a.boxMax, b.boxMax) << c;
  }
  // Both fonts were asked for A and then B, in the same order, so their atlases must be filled
  // alike. Asking one of them for another glyph first could place the glyphs differently and break
  // this comparison.
  EXPECT_EQ(fromFile->atlas().pixels, fromMemory->atlas().pixels);

  struct Case {
    const char* name;
    bool written;          // false: no such file
    std::string contents;  // what the file holds
  };
  // The 12 bytes of header.ttf hold just the header at the start of a TrueType file, so the table
  // directory it announces is missing entirely.
  const std::vector<Case> bad = {{"half.ttf", true, whole.substr(0, whole.size() / 2)},
                                 {"header.ttf", true, whole.substr(0, 12)},
                                 {"empty.ttf", true, ""},
                                 {"missing.ttf", false, ""}};
  for (const Case& c : bad) {
    if (c.written) folder.Write(c.name, c.contents);
    std::string error;
    EXPECT_EQ(Font::Load(folder.File(c.name), 0, &error), nullptr) << c.name;
    // The reason must name the file, so that a log line tells which font was refused.
    EXPECT_NE(error.find(c.name), std::string::npos) << c.name << ": " << error;
  }
}

TEST(FontCheck, TheTinyFontLoadsDrawsAndKerns) {
  TinyFont tiny = MakeTinyFont();
  EXPECT_EQ(Refusal(tiny), "");
  auto font = Font::FromMemory(tiny.bytes, 0, "tiny");
  ASSERT_NE(font, nullptr);
  EXPECT_TRUE(font->HasGlyph('A'));
  EXPECT_TRUE(font->HasGlyph('B'));
  EXPECT_FALSE(font->HasGlyph('C'));
  for (uint32_t c : {uint32_t('A'), uint32_t('B')}) {
    const GlyphInfo& g = font->Glyph(c);
    EXPECT_TRUE(g.present) << c;
    EXPECT_GT(g.boxMax.x, g.boxMin.x) << c;
    // The advance is 600 units in an em of 1000, so it comes out as 0.6 of the base size.
    EXPECT_NEAR(g.advance, 600 * Font::kBaseSize / 1000, 0.01f) << c;
  }
  EXPECT_LT(font->Kerning('A', 'B'), 0.0f);
}

TEST(FontCheck, EveryTruncationIsRefused) {
  const TinyFont tiny = MakeTinyFont();
  // Past the last table's data there is only padding, which may go.
  size_t dataEnd = 0;
  // Takes the furthest end of all tables, because the order of this loop need not be the order of
  // the data in the file.
  for (const auto& [tag, t] : tiny.tables) dataEnd = std::max<size_t>(dataEnd, t.offset + t.length);
  // Tries each length from 0 up to one byte short of the data, so a cut falls inside the header,
  // the directory and every table in turn. The error string is new each time and cannot carry a
  // reason over from the previous length.
  for (size_t size = 0; size < dataEnd; ++size) {
    std::vector<uint8_t> cut(tiny.bytes.begin(), tiny.bytes.begin() + long(size));
    std::string error;
    EXPECT_EQ(Font::FromMemory(cut, 0, "cut", &error), nullptr) << size;
    EXPECT_FALSE(error.empty()) << size;
  }
}

// In a table record the offset is at byte 8 and the length at byte 12; At() gives a place inside
// the table itself. Each edit leaves the rest of the font valid, so the expected reason can only
// come from that edit. For example, 900 glyphs in maxp make the untouched metrics and locations
// too short, and 4 metrics in hhea are more than the font has glyphs.
const Case kBadFaces[] = {
    {"table offset far past the file",
     [](TinyFont& f) { f.Put32(f.tables["cmap"].record + 8, 0x7fff0000); }, "past the file"},
    {"table length past the file",
     [](TinyFont& f) { f.Put32(f.tables["glyf"].record + 12, 0x10000); }, "past the file"},
    {"directory past the file", [](TinyFont& f) { f.Put16(4, 4000); }, "directory past"},
    {"face index past the file", [](TinyFont&) {}, "no such face"},
    {"more metrics than glyphs", [](TinyFont& f) { f.Put16(f.At("hhea", 34), 4); },
     "metrics count"},
    {"more glyphs than metrics and locations", [](TinyFont& f) { f.Put16(f.At("maxp", 4), 900); },
     "too short"},
    {"no glyphs", [](TinyFont& f) { f.Put16(f.At("maxp", 4), 0); }, "without glyphs"},
    {"units per em of zero", [](TinyFont& f) { f.Put16(f.At("head", 18), 0); }, "units per em"},
    {"unknown location format", [](TinyFont& f) { f.Put16(f.At("head", 50), 2); },
     "location format"},
    {"character map past its table", [](TinyFont& f) { f.Put32(f.At("cmap", 8), 4000); },
     "past the cmap"},
    {"character map of an unsupported format", [](TinyFont& f) { f.Put16(f.At("cmap", 12), 2); },
     "unsupported character map"},
    {"character map search beyond its segments",
     [](TinyFont& f) { f.Put16(f.At("cmap", 12 + 12), 0xfffe); }, "search leaves"},
    {"character map glyph ids past the table",
     [](TinyFont& f) { f.Put16(f.At("cmap", 12 + 28), 0x4000); }, "glyph ids past"},
    {"no Unicode character map", [](TinyFont& f) { f.Put16(f.At("cmap", 4), 1); }, "no Unicode"},
    {"CFF outlines instead of glyf",
     [](TinyFont& f) { std::memcpy(&f.bytes[f.tables["glyf"].record], "CFF ", 4); }, "CFF"},
    {"not a font", [](TinyFont& f) { std::memcpy(f.bytes.data(), "wOFF", 4); }, "not a TrueType"},
};

TEST(FontCheck, CraftedFacesAreRefusedWithTheirReason) {
  for (const Case& c : kBadFaces) {
    TinyFont font = MakeTinyFont();
    c.edit(font);
    // The face index row edits nothing: its fault is asking for face 1 of a font that has only
    // face 0. It is found by its name, so renaming that row means changing this line too.
    const int face = std::string(c.name) == "face index past the file" ? 1 : 0;
    std::string why = Refusal(font, face);
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;
    EXPECT_EQ(Font::FromMemory(font.bytes, face, c.name, &why), nullptr) << c.name;
  }
}

TEST(FontCheck, CffOutlinesAreAcceptedOnlyWhenAskedFor) {
  TinyFont font = MakeTinyFont();
  // A table record starts with its four-letter tag, so this renames the glyf table and leaves its
  // data where it was.
  std::memcpy(&font.bytes[font.tables["glyf"].record], "CFF ", 4);
  FontFaceLayout layout;
  EXPECT_FALSE(CheckFontFace(font.bytes, 0, layout));
  std::string error;
  ASSERT_TRUE(CheckFontFace(font.bytes, 0, layout, &error, true)) << error;
  EXPECT_TRUE(layout.cffOutlines);
  // The other tables are still checked.
  font.Put16(font.At("hhea", 34), 4);
  // Accepting CFF lifts only the demand for glyf outlines. The metrics count is still compared
  // with the glyph count, so the same call that passed above now fails.
  EXPECT_FALSE(CheckFontFace(font.bytes, 0, layout, &error, true));
}

TEST(FontCheck, ACollectionIsCheckedBeforeItsFaces) {
  const TinyFont tiny = MakeTinyFont();
  // A collection of one face: the header, then the font moved past it (its offsets shift).
  auto collection = [&](uint32_t faces, uint32_t faceOffset) {
    TinyFont c = tiny;
    // Table offsets count from the start of the file, so each grows by the 16 bytes of the
    // collection header: 4 for the tag, 4 for the version, 4 for the face count and 4 for the one
    // face offset. The records are patched before the header goes in front, while t.record still
    // points at them.
    for (auto& [tag, t] : c.tables) c.Put32(t.record + 8, t.offset + 16);
    std::vector<uint8_t> head = {'t', 't', 'c', 'f', 0, 1, 0, 0};
    for (uint32_t v : {faces, faceOffset})
      for (int s = 24; s >= 0; s -= 8) head.push_back(uint8_t(v >> s));
    head.insert(head.end(), c.bytes.begin(), c.bytes.end());
    return head;
  };
  FontFaceLayout layout;
  std::string error;
  EXPECT_TRUE(CheckFontFace(collection(1, 16), 0, layout, &error)) << error;
  EXPECT_NE(Font::FromMemory(collection(1, 16), 0, "collection"), nullptr);
  // The face offset itself lies outside the file here, so the check must stop before it reads a
  // table directory there.
  EXPECT_FALSE(CheckFontFace(collection(1, 0x7ffffff0), 0, layout, &error));
  EXPECT_NE(error.find("past the file"), std::string::npos) << error;
  EXPECT_FALSE(CheckFontFace(collection(1, 16), 1, layout, &error));
  EXPECT_NE(error.find("no such face"), std::string::npos) << error;
}

// Glyph 1 (the square) starts at byte 0 of glyf, glyph 2 (the composite) at byte 34.
const Case kBadGlyphs[] = {
    {"contour end past the glyph's points", [](TinyFont& f) { f.Put16(f.At("glyf", 10), 3000); },
     "past the glyph"},
    {"more points than an outline may have", [](TinyFont& f) { f.Put16(f.At("glyf", 10), 5000); },
     "too many points"},
    {"location past the glyf table", [](TinyFont& f) { f.Put32(f.At("loca", 8), 0x100000); },
     "past the glyf"},
    {"locations going backwards", [](TinyFont& f) { f.Put32(f.At("loca", 4), 40); },
     "past the glyf"},
    {"glyph shorter than its header", [](TinyFont& f) { f.Put32(f.At("loca", 8), 8); },
     "shorter than its header"},
    {"last contour of one point",
     [](TinyFont& f) {
       f.Put16(f.At("glyf", 0), 2);  // two contours: ends 3 and then 4 (the count word)
       // Byte 12 held the length of the instructions while there was one contour. With two it is
       // read as the second contour's end, and an end of 4 straight after 3 leaves that contour
       // with point 4 alone.
       f.Put16(f.At("glyf", 12), 4);
     },
     "one point"},
    {"composite referring to itself", [](TinyFont& f) { f.Put16(f.At("glyf", 34 + 12), 2); },
     "too many glyphs"},
    {"composite placed by points", [](TinyFont& f) { f.Put16(f.At("glyf", 34 + 10), 1); },
     "placed by points"},
    {"glyph of an unknown kind", [](TinyFont& f) { f.Put16(f.At("glyf", 34), 0xfffe); },
     "unknown kind"},
};

// The face check must pass here, since it does not look into outlines; the fault shows only when
// the glyph is checked or drawn. A glyph's length is the gap between two neighbouring locations:
// setting the second to 8 leaves glyph 1 with 8 bytes, fewer than its 10-byte header, and moving
// the first to 40 puts its start behind its end at 34.
TEST(FontCheck, DamagedGlyphsAreRefusedAndNotDrawn) {
  for (const Case& c : kBadGlyphs) {
    TinyFont font = MakeTinyFont();
    c.edit(font);
    FontFaceLayout layout;
    std::string why;
    ASSERT_TRUE(CheckFontFace(font.bytes, 0, layout, &why)) << c.name << ": " << why;
    // The wording of the row's name picks the glyph to check: "composite" or "kind" means glyph 2,
    // anything else glyph 1. A new row must follow this, or the undamaged glyph may be checked.
    const int glyph = std::string(c.name).find("composite") != std::string::npos ||
                              std::string(c.name).find("kind") != std::string::npos
                          ? 2
                          : 1;
    EXPECT_FALSE(CheckGlyph(font.bytes, layout, glyph, &why)) << c.name;
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;

    auto loaded = Font::FromMemory(font.bytes, 0, c.name);
    ASSERT_NE(loaded, nullptr) << c.name;
    // Counted after loading, so that only warnings from drawing glyphs are compared below.
    const int warnings = Log::Count(LogLevel::Warning);
    EXPECT_FALSE(loaded->Glyph(glyph == 1 ? 'A' : 'B').present) << c.name;
    (void)loaded->Glyph('A'), (void)loaded->Glyph('B');
    // One edit can spoil both letters, as the location changed at byte 8 is the end of glyph 1 and
    // the start of glyph 2. Asking for both must still add a single warning.
    EXPECT_EQ(Log::Count(LogLevel::Warning), warnings + 1) << c.name << ": one warning a font";
  }
}

TEST(FontCheck, MalformedKerningIsIgnored) {
  TinyFont font = MakeTinyFont();
  // Byte 10 of the kern table is the pair count of its first subtable. Kerning is optional, so the
  // face is still accepted and only kernUsable turns false; the pair A and B, which kerns in the
  // intact font, then gets 0.
  font.Put16(font.At("kern", 10), 5000);  // far more pairs than the table holds
  FontFaceLayout layout;
  ASSERT_TRUE(CheckFontFace(font.bytes, 0, layout));
  EXPECT_FALSE(layout.kernUsable);
  auto loaded = Font::FromMemory(font.bytes, 0, "bad kerning");
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->Kerning('A', 'B'), 0.0f);
  EXPECT_TRUE(loaded->Glyph('A').present);
}

TEST(FontCheck, ABadConfiguredFontFallsBackToTheSystemFontWithOneWarning) {
  testing::TempFolder folder;
  const TinyFont tiny = MakeTinyFont();
  TinyFont huge = tiny;
  huge.Put32(huge.tables["cmap"].record + 8, 0x7fff0000);
  struct File {
    const char* name;
    std::vector<uint8_t> bytes;
  } files[] = {
      {"truncated.ttf", std::vector<uint8_t>(tiny.bytes.begin(), tiny.bytes.begin() + 200)},
      {"huge-offset.ttf", huge.bytes},
  };
  for (const File& f : files) {
    // The stream is a temporary that closes at the end of this statement, so the whole file is on
    // disk before LoadDefault opens it.
    std::ofstream(folder.File(f.name), std::ios::binary)
        .write(reinterpret_cast<const char*>(f.bytes.data()), std::streamsize(f.bytes.size()));
    const int warnings = Log::Count(LogLevel::Warning);
    auto font = Font::LoadDefault(folder.File(f.name));
    EXPECT_EQ(Log::Count(LogLevel::Warning), warnings + 1) << f.name;
    ASSERT_NE(font, nullptr) << f.name << ": the system font (install fonts-wqy-microhei)";
    EXPECT_NE(font->name(), folder.File(f.name));
    EXPECT_TRUE(font->HasGlyph(0x5173)) << f.name;
    // HasGlyph shows that the fallback font maps the character; present shows that its outline
    // could also be drawn.
    EXPECT_TRUE(font->Glyph(0x5173).present) << f.name;
  }
}

}  // namespace
}  // namespace cubby
