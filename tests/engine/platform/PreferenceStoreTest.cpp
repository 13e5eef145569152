// Preference store: typed round trips, the file format, tolerant loading and atomic saving.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <filesystem>
#include <limits>

#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "tests/engine/platform/TempFolder.h"

namespace cubby {
namespace {

using testing::TempFolder;

TEST(PreferenceStore, EveryTypeSurvivesASaveAndReload) {
  TempFolder dir;
  const std::vector<int> ints = {0, -1, 7, INT_MIN, INT_MAX};
  const std::vector<float> floats = {0.0f,
                                     0.1f,
                                     1.0f,
                                     -2.5f,
                                     1e20f,
                                     -3.5e-20f,
                                     std::numeric_limits<float>::max(),
                                     std::numeric_limits<float>::denorm_min()};
  const std::vector<std::string> texts = {"", "plain", "quote \" backslash \\ newline \n tab \t",
                                          "\xE4\xBD\xA0\xE5\xA5\xBD", std::string("nul\0in", 6)};
  {
    PreferenceStore store(dir.path());
    for (size_t i = 0; i < ints.size(); ++i) store.SetInt("i" + std::to_string(i), ints[i]);
    for (size_t i = 0; i < floats.size(); ++i) store.SetFloat("f" + std::to_string(i), floats[i]);
    for (size_t i = 0; i < texts.size(); ++i) store.SetString("s" + std::to_string(i), texts[i]);
    ASSERT_TRUE(store.Save());
  }
  PreferenceStore back(dir.path());
  EXPECT_EQ(back.Entries().size(), ints.size() + floats.size() + texts.size());
  for (size_t i = 0; i < ints.size(); ++i)
    EXPECT_EQ(back.GetInt("i" + std::to_string(i), 42), ints[i]);
  for (size_t i = 0; i < floats.size(); ++i)
    EXPECT_EQ(back.GetFloat("f" + std::to_string(i), 42.0f), floats[i]) << "float #" << i;
  for (size_t i = 0; i < texts.size(); ++i)
    EXPECT_EQ(back.GetString("s" + std::to_string(i)), texts[i]);
}

TEST(PreferenceStore, FloatsAreWrittenSoTheyReadBackAsFloats) {
  TempFolder dir;
  PreferenceStore store(dir.path());
  store.SetFloat("whole", 3.0f);
  store.SetFloat("big", 1e20f);
  store.SetInt("count", 3);
  ASSERT_TRUE(store.Save());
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

  int warnings = Log::Count(LogLevel::Warning);
  store.SetFloat("k", std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(Log::Count(LogLevel::Warning), warnings + 1);
  EXPECT_EQ(store.GetString("k"), "now text") << "a refused float keeps the old value";

  store.SetInt("other", 2);
  store.DeleteKey("k");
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
  std::string folder = dir.File("nested/deeper");
  std::vector<Json> saved;
  int observer = EventLog::AddObserver([&](std::string_view name, const Json& fields) {
    if (name == "saved") saved.push_back(fields);
  });
  PreferenceStore store(folder);
  store.SetInt("level", 4);
  EXPECT_TRUE(store.Save());
  EventLog::RemoveObserver(observer);
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0], (Json{{"file", "prefs.json"}}));
  EXPECT_TRUE(std::filesystem::exists(folder + "/prefs.json"));
  EXPECT_FALSE(std::filesystem::exists(folder + "/prefs.json.tmp"));
  EXPECT_EQ(PreferenceStore(folder).GetInt("level"), 4);
}

TEST(PreferenceStore, AFailedSaveReportsAndKeepsThePreviousFile) {
  TempFolder dir;
  PreferenceStore store(dir.path());
  store.SetInt("gen", 1);
  ASSERT_TRUE(store.Save());
  const std::string before = dir.Read("prefs.json");
  // A folder squatting on the temporary name makes the write step fail.
  ASSERT_EQ(::mkdir(dir.File("prefs.json.tmp").c_str(), 0755), 0);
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

TEST(PreferenceStore, SaveIntoAFolderThatIsAFileFails) {
  TempFolder dir;
  dir.Write("blocker", "x");
  PreferenceStore store(dir.File("blocker/sub"));
  store.SetInt("a", 1);
  EXPECT_FALSE(store.Save());
}

TEST(PreferenceStore, AMissingFileStartsEmptyWithoutAWarning) {
  TempFolder dir;
  int warnings = Log::Count(LogLevel::Warning);
  PreferenceStore store(dir.path());
  EXPECT_TRUE(store.Entries().empty());
  EXPECT_EQ(Log::Count(LogLevel::Warning), warnings);
  EXPECT_TRUE(dir.Matching("prefs.json").empty());
}

struct BadFileCase {
  const char* name;
  std::string content;
  std::map<std::string, PreferenceStore::Value, std::less<>> kept;
};
// Test listings name a case by its name, not by its bytes.
void PrintTo(const BadFileCase& c, std::ostream* os) { *os << c.name; }

class PreferenceStoreBadFile : public ::testing::TestWithParam<BadFileCase> {};

TEST_P(PreferenceStoreBadFile, IsSetAsideWithOneWarningAndTheStoreStillWorks) {
  const BadFileCase& c = GetParam();
  TempFolder dir;
  dir.Write("prefs.json", c.content);
  int warnings = Log::Count(LogLevel::Warning);
  PreferenceStore store(dir.path());
  EXPECT_EQ(Log::Count(LogLevel::Warning), warnings + 1);
  EXPECT_EQ(store.Entries(), c.kept);

  std::vector<std::string> aside = dir.Matching("prefs.json.bad-");
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(dir.Read(aside[0]), c.content) << "the bad file is kept byte for byte";
  EXPECT_FALSE(std::filesystem::exists(dir.File("prefs.json")));

  store.SetInt("after", 1);
  ASSERT_TRUE(store.Save());
  warnings = Log::Count(LogLevel::Warning);
  PreferenceStore back(dir.path());
  EXPECT_EQ(back.GetInt("after"), 1);
  EXPECT_EQ(back.Entries().size(), c.kept.size() + 1);
  EXPECT_EQ(Log::Count(LogLevel::Warning), warnings);
}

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
