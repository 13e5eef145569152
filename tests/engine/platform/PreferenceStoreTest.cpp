// Preference store: typed round trips, the file format, tolerant loading and atomic saving.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <limits>

#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/PreferenceStore.h"
#include "tests/engine/platform/TempFolder.h"

namespace cubby {
namespace {

using testing::TempFolder;

// The reload goes through a second store, so each value compared has been through the file. The
// checks use exact equality: a float must come back as the same float, not merely a close one.
TEST(PreferenceStore, EveryTypeSurvivesASaveAndReload) {
  TempFolder dir;
  const std::vector<int> ints = {0, -1, 7, INT_MIN, INT_MAX};
  // 0.1f has no exact binary form, and the last two are the largest float and the smallest
  // positive one. Too few digits in the file would change them, and rounding the largest one up
  // would push it out of range.
  const std::vector<float> floats = {0.0f,
                                     0.1f,
                                     1.0f,
                                     -2.5f,
                                     1e20f,
                                     -3.5e-20f,
                                     std::numeric_limits<float>::max(),
                                     std::numeric_limits<float>::denorm_min()};
  // The last text is built with its length, 6, because construction from a bare literal would stop
  // at the zero byte and test only "nul".
  const std::vector<std::string> texts = {"", "plain", "quote \" backslash \\ newline \n tab \t",
                                          "\xE4\xBD\xA0\xE5\xA5\xBD", std::string("nul\0in", 6)};
  {
    PreferenceStore store(dir.path());
    // A key holds one value whatever its type, so the prefixes keep "i0", "f0" and "s0" from
    // replacing one another.
    for (size_t i = 0; i < ints.size(); ++i) store.SetInt("i" + std::to_string(i), ints[i]);
    for (size_t i = 0; i < floats.size(); ++i) store.SetFloat("f" + std::to_string(i), floats[i]);
    for (size_t i = 0; i < texts.size(); ++i) store.SetString("s" + std::to_string(i), texts[i]);
    ASSERT_TRUE(store.Save());
  }
  PreferenceStore back(dir.path());
  // 5 ints, 8 floats and 5 texts make 18 entries. The count also proves the empty text was stored,
  // which comparing it with "" further down may not show.
  EXPECT_EQ(back.Entries().size(), ints.size() + floats.size() + texts.size());
  // 42 is in neither number list, so a lost entry or one reloaded with another type shows up as a
  // mismatch instead of passing by way of the default.
  for (size_t i = 0; i < ints.size(); ++i)
    EXPECT_EQ(back.GetInt("i" + std::to_string(i), 42), ints[i]);
  for (size_t i = 0; i < floats.size(); ++i)
    EXPECT_EQ(back.GetFloat("f" + std::to_string(i), 42.0f), floats[i]) << "float #" << i;
  for (size_t i = 0; i < texts.size(); ++i)
    EXPECT_EQ(back.GetString("s" + std::to_string(i)), texts[i]);
}

// The type of a number lives only in how it is spelled in the file. If 3.0f were written as 3, the
// reload would make it an int, and GetFloat would then return its default.
TEST(PreferenceStore, FloatsAreWrittenSoTheyReadBackAsFloats) {
  TempFolder dir;
  PreferenceStore store(dir.path());
  store.SetFloat("whole", 3.0f);
  store.SetFloat("big", 1e20f);
  store.SetInt("count", 3);
  ASSERT_TRUE(store.Save());
  // The text is parsed directly here, without the store's reader, so a writer and a reader that
  // agree on a wrong spelling cannot hide it.
  Json doc;
  ASSERT_TRUE(ParseJson(dir.Read("prefs.json"), doc));
  EXPECT_TRUE(doc["whole"].is_number_float());
  EXPECT_TRUE(doc["big"].is_number_float());
  EXPECT_TRUE(doc["count"].is_number_integer());
  PreferenceStore back(dir.path());
  EXPECT_EQ(back.GetFloat("whole"), 3.0f);
  EXPECT_EQ(back.GetInt("whole", -1), -1) << "a float is not read as an int";
  EXPECT_EQ(back.GetInt("count"), 3);
}

// Asking for a key with the getter of another type gives the caller's default, with no conversion,
// and setting a key replaces its old value together with its type.
TEST(PreferenceStore, KeysAreTypedAndCanBeReplacedAndDeleted) {
  TempFolder dir;
  PreferenceStore store(dir.path());
  EXPECT_FALSE(store.HasKey("k"));
  EXPECT_EQ(store.GetInt("k", 5), 5);
  EXPECT_EQ(store.GetString("k", "dflt"), "dflt");
  store.SetInt("k", 1);
  EXPECT_EQ(store.GetString("k", "dflt"), "dflt");
  EXPECT_EQ(store.GetFloat("k", 0.5f), 0.5f);
  store.SetString("k", "now text");
  EXPECT_EQ(store.GetInt("k", 9), 9);
  EXPECT_EQ(store.GetString("k"), "now text");

  // JSON has no way to write NaN, so SetFloat must refuse it before it gets into the store. The
  // count is compared with one taken just before, so warnings from earlier tests do not matter.
  int warnings = Log::Count(LogLevel::Warning);
  store.SetFloat("k", std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(Log::Count(LogLevel::Warning), warnings + 1);
  EXPECT_EQ(store.GetString("k"), "now text") << "a refused float keeps the old value";

  store.SetInt("other", 2);
  store.DeleteKey("k");
  // Deleting an unknown key must do nothing; "other" is checked afterwards to show that both
  // deletions left it alone.
  store.DeleteKey("never there");
  EXPECT_FALSE(store.HasKey("k"));
  EXPECT_TRUE(store.HasKey("other"));
  store.DeleteAll();
  EXPECT_TRUE(store.Entries().empty());
  ASSERT_TRUE(store.Save());
  EXPECT_TRUE(PreferenceStore(dir.path()).Entries().empty());
}

TEST(PreferenceStore, SaveCreatesTheFolderLeavesNoTempFileAndEmitsSaved) {
  TempFolder dir;
  // The test creates neither "nested" nor "deeper", so Save has to make two levels of folders.
  std::string folder = dir.File("nested/deeper");
  std::vector<Json> saved;
  // The observer writes to a local vector through a reference. It has to be removed before the
  // test ends, or a later event would write to a vector that no longer exists.
  int observer = EventLog::AddObserver([&](std::string_view name, const Json& fields) {
    if (name == "saved") saved.push_back(fields);
  });
  PreferenceStore store(folder);
  store.SetInt("level", 4);
  EXPECT_TRUE(store.Save());
  EventLog::RemoveObserver(observer);
  ASSERT_EQ(saved.size(), 1u);
  // The event carries the bare file name, not the path, and no other field.
  EXPECT_EQ(saved[0], (Json{{"file", "prefs.json"}}));
  EXPECT_TRUE(std::filesystem::exists(folder + "/prefs.json"));
  // This looks for the one temporary name this process uses; the count below also catches a
  // leftover under some other name.
  EXPECT_FALSE(std::filesystem::exists(TemporaryPathFor(folder + "/prefs.json")));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1) << "prefs.json only";
  EXPECT_EQ(PreferenceStore(folder).GetInt("level"), 4);
}

// Generation 1 is on disk and generation 2 only in memory when the save fails. The old file must
// survive byte for byte, with one error logged and no "saved" event.
TEST(PreferenceStore, AFailedSaveReportsAndKeepsThePreviousFile) {
  TempFolder dir;
  PreferenceStore store(dir.path());
  store.SetInt("gen", 1);
  ASSERT_TRUE(store.Save());
  const std::string before = dir.Read("prefs.json");
  // A folder squatting on this process's temporary name makes the write step fail.
  ASSERT_EQ(::mkdir(TemporaryPathFor(dir.File("prefs.json")).c_str(), 0755), 0);
  int savedEvents = 0;
  int observer = EventLog::AddObserver(
      [&](std::string_view name, const Json&) { savedEvents += name == "saved"; });
  int errors = Log::Count(LogLevel::Error);
  store.SetInt("gen", 2);
  EXPECT_FALSE(store.Save());
  EventLog::RemoveObserver(observer);
  EXPECT_EQ(Log::Count(LogLevel::Error), errors + 1);
  EXPECT_EQ(savedEvents, 0);
  EXPECT_EQ(dir.Read("prefs.json"), before);
}

// A regular file cannot contain a folder, so "blocker/sub" can never be created. Unlike a case
// built on permissions, this fails for root too.
TEST(PreferenceStore, SaveIntoAFolderThatIsAFileFails) {
  TempFolder dir;
  dir.Write("blocker", "x");
  PreferenceStore store(dir.File("blocker/sub"));
  store.SetInt("a", 1);
  EXPECT_FALSE(store.Save());
}

// A missing file is the normal first start, not damage. Loading must not create prefs.json either,
// which the last check shows; only Save writes it.
TEST(PreferenceStore, AMissingFileStartsEmptyWithoutAWarning) {
  TempFolder dir;
  int warnings = Log::Count(LogLevel::Warning);
  PreferenceStore store(dir.path());
  EXPECT_TRUE(store.Entries().empty());
  EXPECT_EQ(Log::Count(LogLevel::Warning), warnings);
  EXPECT_TRUE(dir.Matching("prefs.json").empty());
}

struct BadFileCase {
  // Becomes part of the test's name, so it may hold only ASCII letters, digits and underscores and
  // must be unique in its table.
  const char* name;
  // A std::string rather than a char pointer, because one case contains zero bytes.
  std::string content;
  // The entries that survive loading. The type matches that of Entries(), comparator included, so
  // the two maps can be compared with ==. It is empty when the document as a whole is rejected.
  std::map<std::string, PreferenceStore::Value, std::less<>> kept;
};
// Test listings name a case by its name, not by its bytes.
void PrintTo(const BadFileCase& c, std::ostream* os) { *os << c.name; }

class PreferenceStoreBadFile : public ::testing::TestWithParam<BadFileCase> {};

// Damage costs only what cannot be read: good entries are kept, the original moves to a
// "prefs.json.bad-" name, and the next save starts a new prefs.json.
TEST_P(PreferenceStoreBadFile, IsSetAsideWithOneWarningAndTheStoreStillWorks) {
  const BadFileCase& c = GetParam();
  TempFolder dir;
  dir.Write("prefs.json", c.content);
  int warnings = Log::Count(LogLevel::Warning);
  PreferenceStore store(dir.path());
  // One warning per file, not per fault: the BadValueTypes case has seven bad values and still
  // adds just 1.
  EXPECT_EQ(Log::Count(LogLevel::Warning), warnings + 1);
  EXPECT_EQ(store.Entries(), c.kept);

  std::vector<std::string> aside = dir.Matching("prefs.json.bad-");
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(dir.Read(aside[0]), c.content) << "the bad file is kept byte for byte";
  EXPECT_FALSE(std::filesystem::exists(dir.File("prefs.json")));

  // The new file must hold the kept entries plus this one, 3 + 1 = 4 for BadValueTypes and 0 + 1 =
  // 1 for the others, and must load without a new warning.
  store.SetInt("after", 1);
  ASSERT_TRUE(store.Save());
  warnings = Log::Count(LogLevel::Warning);
  PreferenceStore back(dir.path());
  EXPECT_EQ(back.GetInt("after"), 1);
  EXPECT_EQ(back.Entries().size(), c.kept.size() + 1);
  EXPECT_EQ(Log::Count(LogLevel::Warning), warnings);
}

// A syntax fault drops everything, even members already complete, such as "volume" in Truncated or
// "a" in TrailingJunk. Unsupported values drop only themselves: 1e39 is above the largest float,
// about 3.4e38, and plus or minus 3000000000 lies outside int, which ends near 2147483647. The
// length 11 keeps the zero bytes in Garbage.
INSTANTIATE_TEST_SUITE_P(
    Cases, PreferenceStoreBadFile,
    ::testing::Values(BadFileCase{"Empty", "", {}}, BadFileCase{"OnlyWhitespace", " \n\t ", {}},
                      BadFileCase{"Truncated", "{\"volume\": 0.5, \"name\": \"ab", {}},
                      BadFileCase{"Garbage", std::string("\x89PNG\r\n\x1a\n\0\0\xff", 11), {}},
                      BadFileCase{"TopLevelArray", "[1, 2, 3]", {}},
                      BadFileCase{"TopLevelString", "\"prefs\"", {}},
                      BadFileCase{"TopLevelNull", "null", {}},
                      BadFileCase{"TrailingJunk", "{\"a\": 1} {", {}},
                      BadFileCase{"BadValueTypes",
                                  R"({"ok":1,"b":true,"n":null,"arr":[1],"obj":{},"huge":1e39,)"
                                  R"("wide":3000000000,"low":-3000000000,"f":0.25,"s":"x"})",
                                  {{"ok", 1}, {"f", 0.25f}, {"s", std::string("x")}}}),
    [](const ::testing::TestParamInfo<BadFileCase>& info) { return std::string(info.param.name); });

// Something at prefs.json that cannot be read. Each case makes it in the folder and returns its
// path, or nothing when the case cannot be made here (as root, permissions do not stop reading).
struct UnreadableCase {
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture anything and get the
  // folder as an argument.
  std::string (*make)(const TempFolder& dir);
};
// GoogleTest finds PrintTo through the namespace of its argument, so it has to stay in the same
// namespace as the struct.
void PrintTo(const UnreadableCase& c, std::ostream* os) { *os << c.name; }

// What is at prefs.json: its kind and content, for comparing before and after.
std::string Describe(const TempFolder& dir) {
  namespace fs = std::filesystem;
  fs::path p = dir.File("prefs.json");
  std::error_code ec;
  // symlink_status looks at the link itself. Following it would end in an error for a link that
  // points at itself, and the case could not be told from a missing file.
  auto st = fs::symlink_status(p, ec);
  if (fs::is_symlink(st)) return "symlink to " + fs::read_symlink(p, ec).string();
  if (fs::is_directory(st)) {
    std::string names = "folder:";
    // The names are included so that a folder emptied or added to also counts as a change: the
    // Folder case gives "folder: inside".
    for (const auto& e : fs::directory_iterator(p)) names += " " + e.path().filename().string();
    return names;
  }
  if (fs::is_regular_file(st)) return "file: " + dir.Read("prefs.json");
  return "nothing";
}

class PreferenceStoreUnreadable : public ::testing::TestWithParam<UnreadableCase> {};

// Unreadable is treated differently from damaged: the content may be perfectly good, so the file
// is neither moved nor replaced, and saving is turned off instead.
TEST_P(PreferenceStoreUnreadable, IsNeverOverwrittenAndSavingStopsWithOneWarning) {
  TempFolder dir;
  if (GetParam().make(dir).empty()) GTEST_SKIP() << "this case cannot be made here";
  // Taken after the case is made and before a store opens the folder, so it records the state that
  // must remain.
  const std::string before = Describe(dir);
  std::vector<std::string> messages;
  int saved = 0;
  // One observer gathers log messages and counts "saved" events, from before the load until after
  // the store is destroyed.
  int observer = EventLog::AddObserver([&](std::string_view name, const Json& fields) {
    if (name == "log") messages.push_back(fields.value("message", ""));
    saved += name == "saved";
  });
  {
    PreferenceStore store(dir.path());
    EXPECT_TRUE(store.Entries().empty());
    EXPECT_TRUE(store.SavingDisabled());
    store.SetInt("coins", 5);
    EXPECT_EQ(store.GetInt("coins"), 5) << "the game goes on with the store in memory";
    // The app saves on every pause and at quit.
    EXPECT_FALSE(store.Save());
    // The second failure must be as silent as the first, since the test allows one message for the
    // load and both saves together.
    EXPECT_FALSE(store.Save());
  }
  EventLog::RemoveObserver(observer);
  ASSERT_EQ(messages.size(), 1u) << "one message for the whole run";
  EXPECT_THAT(messages[0], ::testing::HasSubstr("cannot read"));
  EXPECT_THAT(messages[0], ::testing::HasSubstr("saving is off"));
  EXPECT_EQ(saved, 0);
  EXPECT_EQ(Describe(dir), before);
  EXPECT_TRUE(dir.Matching("prefs.json.bad-").empty()) << "an unreadable file is not damaged";
  EXPECT_TRUE(dir.Matching("prefs.json.tmp").empty());
}

// Turning saving off is not final: Reload looks at the file again, and once it can be read its
// entries are loaded and Save works.
TEST(PreferenceStore, AFileThatBecomesReadableAgainCanBeSavedAfterReload) {
  TempFolder dir;
  ASSERT_EQ(::mkdir(dir.File("prefs.json").c_str(), 0755), 0);
  PreferenceStore store(dir.path());
  ASSERT_TRUE(store.SavingDisabled());
  // rmdir removes only empty folders, which this one still is because the store put nothing in it.
  ASSERT_EQ(::rmdir(dir.File("prefs.json").c_str()), 0);
  dir.Write("prefs.json", R"({"coins": 3})");
  store.Reload();
  EXPECT_FALSE(store.SavingDisabled());
  EXPECT_EQ(store.GetInt("coins"), 3);
  store.SetInt("coins", 4);
  EXPECT_TRUE(store.Save());
  EXPECT_EQ(PreferenceStore(dir.path()).GetInt("coins"), 4);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PreferenceStoreUnreadable,
    ::testing::Values(
        // A folder where the file should be: opens, but every read fails.
        UnreadableCase{"Folder",
                       [](const TempFolder& dir) {
                         std::string p = dir.File("prefs.json");
                         if (::mkdir(p.c_str(), 0755) != 0) return std::string();
                         // The file inside makes the folder non-empty, so a plain remove of
                         // prefs.json would fail and lost content would show in Describe. The
                         // temporary stream closes at the end of the statement.
                         std::ofstream(p + "/inside") << "x";
                         return p;
                       }},
        // A link that points at itself: the open fails with a loop, not "no such file".
        UnreadableCase{"SymlinkLoop",
                       [](const TempFolder& dir) {
                         std::string p = dir.File("prefs.json");
                         // A relative link target is resolved from the link's own folder, so
                         // "prefs.json" leads back to the link.
                         return ::symlink("prefs.json", p.c_str()) == 0 ? p : std::string();
                       }},
        // Far too large to be a store (sparse, so the test writes nothing): not read at all.
        UnreadableCase{"TooLarge",
                       [](const TempFolder& dir) {
                         std::string p = dir.File("prefs.json");
                         dir.Write("prefs.json", R"({"coins": 120})");
                         // 64 << 20 is 67108864 bytes, or 64 MiB. truncate extends the short JSON
                         // text with zero bytes up to that size.
                         return ::truncate(p.c_str(), off_t{64} << 20) == 0 ? p : std::string();
                       }},
        // A player's record the program may not read (not makeable as root).
        UnreadableCase{"NoPermission",
                       [](const TempFolder& dir) {
                         if (::geteuid() == 0) return std::string();
                         dir.Write("prefs.json", R"({"coins": 120, "level": 7})");
                         std::string p = dir.File("prefs.json");
                         // The permissions go last, because with mode 0 the content could no
                         // longer be written.
                         return ::chmod(p.c_str(), 0) == 0 ? p : std::string();
                       }}),
    [](const ::testing::TestParamInfo<UnreadableCase>& info) {
      return std::string(info.param.name);
    });

struct DamagedMessageCase {
  const char* name;
  std::string content;
  const char* says;  // the part of the warning that counts what was kept
};
void PrintTo(const DamagedMessageCase& c, std::ostream* os) { *os << c.name; }

class PreferenceStoreDamagedMessage : public ::testing::TestWithParam<DamagedMessageCase> {};

// The warning reaches a terminal: whatever bytes the file holds, it is short printable text.
TEST_P(PreferenceStoreDamagedMessage, IsShortPrintableAndCountsRight) {
  TempFolder dir;
  dir.Write("prefs.json", GetParam().content);
  std::vector<std::string> messages;
  int observer = EventLog::AddObserver([&](std::string_view name, const Json& fields) {
    if (name == "log") messages.push_back(fields.value("message", ""));
  });
  // Loading happens in the constructor, so the observer can go right after it and the messages are
  // those of the load alone.
  PreferenceStore store(dir.path());
  EventLog::RemoveObserver(observer);
  ASSERT_EQ(messages.size(), 1u);
  const std::string& m = messages[0];
  EXPECT_THAT(m, ::testing::HasSubstr(GetParam().says));
  // The range runs from space to tilde, so line breaks and escape characters fail as well. Reading
  // the bytes as unsigned makes the failure text show 254, not -2, for 0xfe.
  for (unsigned char c : m) ASSERT_TRUE(c >= 0x20 && c < 0x7f) << "byte " << int(c) << " in " << m;
  // The path, the fault in brief, what was kept and where the file went.
  EXPECT_LT(m.size(), dir.path().size() * 2 + 400) << m;
}

// The 5000 letters would break the length limit if the message quoted them in full. In the
// raw-byte case the escapes are valid JSON, so the control characters appear only once the key is
// parsed and may not reach the message as they are. The semicolons pin "1 valid entry" against "2
// valid entries".
INSTANTIATE_TEST_SUITE_P(
    Cases, PreferenceStoreDamagedMessage,
    ::testing::Values(
        DamagedMessageCase{"Binary", std::string("\x89PNG\r\n\x1a\n\0\0\xff", 11),
                           "kept no valid entries"},
        DamagedMessageCase{"LongUnterminatedText",
                           "{\"name\": \"" + std::string(5000, 'a') + "\x01\x02\xfe",
                           "kept no valid entries"},
        DamagedMessageCase{"OneGoodOneBadKeyOfRawBytes",
                           R"({"ok": 1, "\u001b[2J\u0007": true})", "kept 1 valid entry;"},
        DamagedMessageCase{"TwoGood", R"({"a": 1, "b": 2.5, "c": null})",
                           "kept 2 valid entries;"}),
    [](const ::testing::TestParamInfo<DamagedMessageCase>& info) {
      return std::string(info.param.name);
    });

// The three files are set aside in quick succession, so their names must differ even then; a
// repeated name would replace an earlier file and leave fewer than 3.
TEST(PreferenceStore, SeveralBadFilesAreAllKeptAside) {
  TempFolder dir;
  for (int i = 0; i < 3; ++i) {
    dir.Write("prefs.json", "broken " + std::to_string(i));
    PreferenceStore store(dir.path());
  }
  EXPECT_EQ(dir.Matching("prefs.json.bad-").size(), 3u);
}

}  // namespace
}  // namespace cubby
