// The prefs.json reader: what it says about values it cannot hold, and documents it will not read.
#include <gtest/gtest.h>

#include <string>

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
