// The stored default-font lookup: what it keeps, when a stored answer may be used, and the
// default font taken from it on a later start without starting fontconfig.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/ui/Font.h"
#include "engine/ui/FontLookupCache.h"
#include "tests/engine/platform/TempFolder.h"
#include "tests/engine/ui/TinyFont.h"

namespace cubby {
namespace {

// Checks the stored answer to the question of which font file is the default. FontLookupText
// describes a font file together with the pattern and the configuration stamp, and ReadFontLookup
// gives the file and face back only while all of these still match. The last test runs the same
// store through Font::LoadDefault, which reads it, or asks again and rewrites it. The pattern here
// must equal the one LoadDefault uses, or that test could not read what was stored.
constexpr const char* kPattern = ":lang=zh-cn";

// Replaces the file's contents. The stream closes at the end of the statement, so the size on disk
// is final when a lookup describes or checks the file.
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The stored text with one field replaced.
std::string With(const std::string& text, const char* key, const Json& value) {
  // Goes through the parser instead of replacing text, so the result stays valid JSON and only the
  // value of the one field can be the cause of a refusal.
  Json j;
  EXPECT_TRUE(ParseJson(text, j));
  j[key] = value;
  return DumpCompact(j);
}

TEST(FontLookupCache, AStoredLookupIsUsedOnlyWhileItsFileAndTheConfigurationAreUnchanged) {
  testing::TempFolder folder;
  const std::string font = folder.File("font.ttf");
  WriteBytes(font, testing::MakeTinyFont().bytes);
  const std::string stamp = FontConfigurationStamp();
  // Face 2 does not exist in this one-face font. The lookup only carries the number along, and a
  // value other than 0 shows that it really comes back.
  const std::string text = FontLookupText(kPattern, stamp, {font, 2});
  ASSERT_FALSE(text.empty());
  auto stored = ReadFontLookup(text, kPattern, stamp);
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(stored->file, font);
  EXPECT_EQ(stored->face, 2);

  struct Case {
    const char* name;
    std::string text;
    std::string pattern;
    std::string stamp;
  };
  // Each row spoils one thing and keeps the rest valid. The row that is too long only adds spaces,
  // which JSON allows at the end, so nothing but the size limit can refuse it.
  const std::vector<Case> refused = {
      {"another pattern", text, ":lang=ja", stamp},
      {"the configuration changed", text, kPattern, stamp + "/usr/share/fonts=1/2\n"},
      {"a relative path", With(text, "file", "font.ttf"), kPattern, stamp},
      {"a face out of range", With(text, "face", 70000), kPattern, stamp},
      {"a negative face", With(text, "face", -1), kPattern, stamp},
      {"a size as text", With(text, "size", "12"), kPattern, stamp},
      {"another inode", With(text, "inode", 0), kPattern, stamp},
      {"not JSON", "{\"file\":", kPattern, stamp},
      {"a list", "[1,2]", kPattern, stamp},
      {"too long", text + std::string(kMaxFontLookupBytes, ' '), kPattern, stamp},
      {"empty", "", kPattern, stamp},
  };
  for (const Case& c : refused)
    EXPECT_FALSE(ReadFontLookup(c.text, c.pattern, c.stamp).has_value()) << c.name;

  // The file rewritten (another size) or gone: the stored answer is stale.
  std::vector<uint8_t> longer = testing::MakeTinyFont().bytes;
  // One more byte changes the size for certain. Writing in place keeps the inode, and two writes
  // in quick succession might carry the same time.
  longer.push_back(0);
  WriteBytes(font, longer);
  EXPECT_FALSE(ReadFontLookup(text, kPattern, stamp).has_value()) << "rewritten";
  ::unlink(font.c_str());
  EXPECT_FALSE(ReadFontLookup(text, kPattern, stamp).has_value()) << "removed";
  EXPECT_TRUE(FontLookupText(kPattern, stamp, {font, 0}).empty()) << "nothing to describe";
}

TEST(FontLookupCache, TheConfigurationStampFollowsFontconfigsEnvironment) {
  const std::string before = FontConfigurationStamp();
  EXPECT_EQ(FontConfigurationStamp(), before) << "the same machine gives the same stamp";
  ::setenv("FONTCONFIG_PATH", "/nowhere", 1);
  // The stamp is worked out again on each call, so a change in the environment shows at once. The
  // variable belongs to the whole process and is removed again before other tests take a stamp.
  EXPECT_NE(FontConfigurationStamp(), before);
  ::unsetenv("FONTCONFIG_PATH");
  EXPECT_EQ(FontConfigurationStamp(), before);
}

// The first start asks fontconfig and keeps its answer; a later one loads the stored file
// without asking (shown by pointing the stored answer at another font); a stale or damaged
// store is asked again and rewritten.
TEST(FontLookupCache, TheDefaultFontComesFromTheStoredLookupOnALaterStart) {
  testing::TempFolder folder;
  const std::string cache = folder.File("fontlookup.json");
  SetFontLookupCacheFile(cache);
  // Clears the process-wide cache path even when an ASSERT leaves the test early. It is declared
  // after the folder and so runs first, before the folder goes away.
  struct Unset {
    ~Unset() { SetFontLookupCacheFile(""); }
  } unset;
  auto first = Font::LoadDefault("");
  ASSERT_NE(first, nullptr) << "the system font (install fonts-wqy-microhei)";
  ASSERT_TRUE(first->HasGlyph(0x5173));
  auto stored = ReadFontLookup(folder.Read("fontlookup.json"), kPattern, FontConfigurationStamp());
  ASSERT_TRUE(stored.has_value()) << folder.Read("fontlookup.json");
  EXPECT_EQ(stored->file, first->name());

  const std::string tiny = folder.File("tiny.ttf");
  WriteBytes(tiny, testing::MakeTinyFont().bytes);
  // This entry is valid in every respect but names the tiny font, which fontconfig did not give on
  // the first start. Getting that font back proves that the stored answer was used.
  folder.Write("fontlookup.json", FontLookupText(kPattern, FontConfigurationStamp(), {tiny, 0}));
  auto later = Font::LoadDefault("");
  ASSERT_NE(later, nullptr);
  EXPECT_EQ(later->name(), tiny);
  EXPECT_TRUE(later->HasGlyph('A'));

  // The first text is JSON cut short. The second is well formed and names an existing file, but
  // carries a foreign stamp, so loading the tiny font would show that the stamp was ignored.
  for (const std::string& damaged :
       {std::string("{\"file\":"), FontLookupText(kPattern, "another machine", {tiny, 0})}) {
    folder.Write("fontlookup.json", damaged);
    auto again = Font::LoadDefault("");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->name(), first->name()) << damaged;
    auto rewritten =
        ReadFontLookup(folder.Read("fontlookup.json"), kPattern, FontConfigurationStamp());
    ASSERT_TRUE(rewritten.has_value()) << damaged;
    // The damaged text must have been replaced by the fresh answer; otherwise each later start
    // would have to ask fontconfig again.
    EXPECT_EQ(rewritten->file, first->name());
  }
}

}  // namespace
}  // namespace cubby
