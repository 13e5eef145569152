// The prefs.json reader: what it says about values it cannot hold, and documents it will not read.
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "engine/json/Json.h"
#include "engine/platform/PreferenceStore_internal.h"

namespace cubby {
namespace {

TEST(PreferenceParse, UnsupportedValuesAreNamedWithTheirKind) {
  struct Case {
    const char* text;
    const char* problem;
  } cases[] = {
      {R"({"a":{"b":1}})", "key \"a\" holds an object"},
      {R"({"a":[1]})", "key \"a\" holds a list"},
      {R"({"a":true})", "key \"a\" holds true/false"},
      {R"({"a":null})", "key \"a\" holds null"},
      {R"({"a":1e300})", "key \"a\" holds an out-of-range number"},
      {R"({"a":4294967296})", "key \"a\" holds an out-of-range number"},
      {"[1]", "the top level is a list, not an object"},
  };
  for (const Case& c : cases) {
    prefs_detail::Entries entries;
    std::string problem;
    EXPECT_FALSE(prefs_detail::ParseEntries(c.text, entries, problem)) << c.text;
    EXPECT_EQ(problem, c.problem) << c.text;
  }
}

// The entries as "key=i:1;key=f:1.5;key=s:text".
std::string Describe(const prefs_detail::Entries& entries) {
  std::string out;
  for (const auto& [key, value] : entries) {
    if (!out.empty()) out += ";";
    out += key + "=";
    if (auto* i = std::get_if<int>(&value))
      out += "i:" + std::to_string(*i);
    else if (auto* f = std::get_if<float>(&value))
      out += "f:" + std::to_string(*f);
    else
      out += "s:" + std::get<std::string>(value);
  }
  return out;
}

TEST(PreferenceParse, ReadsKeysInKeyOrderWithTheLastOfARepeatedKeyWinning) {
  // Whatever order the text has, the entries, the verdict and the first fault named are those of
  // the keys in sorted order, a repeated key counting only with its last value.
  struct Case {
    const char* text;
    bool ok;
    const char* entries;
    const char* problem;
  } cases[] = {
      {R"({"b":1,"a":2})", true, "a=i:2;b=i:1", ""},
      {R"({"a":1,"a":2})", true, "a=i:2", ""},
      {R"({"a":true,"a":3})", true, "a=i:3", ""},
      {R"({"a":3,"a":true})", false, "", "key \"a\" holds true/false"},
      {R"({"z":null,"b":[1,{"c":2}],"a":"x"})", false, "a=s:x",
       "key \"b\" holds a list (and 1 more unsupported values)"},
      {R"({"y":{"k":1,"k":[2]},"x":-3,"w":1.5})", false, "w=f:1.500000;x=i:-3",
       "key \"y\" holds an object"},
      {R"({"s":"\u00e9","t":""})", true, "s=s:\xc3\xa9;t=s:", ""},
      {"{}", true, "", ""},
      {R"("text")", false, "", "the top level is a string, not an object"},
      {R"([{"a":1},2])", false, "", "the top level is a list, not an object"},
      {"3", false, "", "the top level is a number, not an object"},
  };
  for (const Case& c : cases) {
    prefs_detail::Entries entries{{"stale", 1}};
    std::string problem;
    EXPECT_EQ(prefs_detail::ParseEntries(c.text, entries, problem), c.ok) << c.text;
    EXPECT_EQ(Describe(entries), c.entries) << c.text;
    if (!c.ok) {
      EXPECT_EQ(problem, c.problem) << c.text;
    }
  }
}

TEST(PreferenceParse, MalformedTextIsReportedAsTheJsonParserReportsIt) {
  // Faults found after some members were read leave no entries, and the message is the
  // parser's own, with its line and column.
  const char* texts[] = {
      R"({"a":1,"b":)",
      R"({"a":1} x)",
      R"({"a":1e400})",
      R"({"a":1,})",
      "{\n  \"a\": 1\n  \"b\": 2\n}",
      R"([1,2)",
  };
  for (const char* text : texts) {
    Json doc;
    std::string error;
    ASSERT_FALSE(ParseJson(text, doc, &error)) << text;
    prefs_detail::Entries entries;
    std::string problem;
    EXPECT_FALSE(prefs_detail::ParseEntries(text, entries, problem)) << text;
    EXPECT_EQ(problem, "not valid JSON (" + error + ")") << text;
    EXPECT_TRUE(entries.empty()) << text;
  }
}

TEST(PreferenceParse, DeeplyNestedFilesAreDamagedNotRecursedInto) {
  const size_t depth = 100000;
  std::string text =
      R"({"coins": 3, "x": )" + std::string(depth, '[') + std::string(depth, ']') + "}";
  prefs_detail::Entries entries;
  std::string problem;
  EXPECT_FALSE(prefs_detail::ParseEntries(text, entries, problem));
  EXPECT_EQ(problem.rfind("not valid JSON (lists and objects nested deeper than", 0), 0u)
      << problem;
}

}  // namespace
}  // namespace cubby
