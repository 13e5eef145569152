// The tolerant reader: every fault becomes one line naming the document and the field.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/json/JsonReader.h"

namespace cubby {
namespace {

using ::testing::ElementsAre;

// A failed parse is recorded along with its text but does not end the test: ASSERT macros cannot
// be used in a function that returns a value. The caller then goes on with whatever j holds.
Json Doc(const char* text) {
  Json j;
  EXPECT_TRUE(ParseJson(text, j)) << text;
  return j;
}

TEST(JsonReader, TypedChecksAcceptGoodValuesAndNameTheFieldOfBadOnes) {
  // "big" is 2^64 - 1, beyond a signed 64-bit integer. Wrapped, it would read as -1, so the
  // message checked below has to show the full unsigned value.
  const Json doc = Doc(R"({"n": 2.5, "i": 7, "f": 2.0, "half": 2.5, "big": 18446744073709551615,
                           "neg": -3, "s": "x", "e": "", "b": true, "l": [1, 2], "o": {}})");
  // The reader keeps its faults from call to call, so the good values go first and errors() must
  // still be empty before the bad ones start.
  JsonReader r("doc.json");
  // Good values come back as they are.
  EXPECT_EQ(r.Number(doc["n"], "n"), 2.5);
  EXPECT_EQ(r.Number(doc["n"], "n", 0, 3), 2.5);
  EXPECT_EQ(r.Integer(doc["i"], "i", 0, 10), 7);
  EXPECT_EQ(r.Integer(doc["f"], "f", 0, 10), 2) << "a whole float counts";
  EXPECT_EQ(r.Bool(doc["b"], "b"), true);
  // The third argument refuses an empty string: "e" passes without it on the next line and fails
  // with it in the table below.
  EXPECT_EQ(r.String(doc["s"], "s", true), "x");
  EXPECT_EQ(r.String(doc["e"], "e"), "");
  // The cap is inclusive: two entries pass a cap of 2, and the same list fails a cap of 1 below.
  EXPECT_TRUE(r.List(doc["l"], "l", 2));
  EXPECT_TRUE(r.Object(doc["o"], "o"));
  EXPECT_TRUE(r.errors().empty());

  // Each row makes its call while the array is being built. Braced initialisers run in written
  // order, so errors()[i] belongs to row i; a call that adds no fault, or two, would shift the
  // messages after it.
  struct Case {
    bool failed;
    const char* message;
  } cases[] = {
      {!r.Number(doc["s"], "s"), "doc.json: s: expected a number, found a string"},
      {!r.Number(doc["n"], "n", 0, 1), "doc.json: n: expected a number from 0 to 1, found 2.5"},
      {!r.Integer(doc["half"], "half", 0, 10),
       "doc.json: half: expected a whole number from 0 to 10, found 2.5"},
      {!r.Integer(doc["neg"], "neg", 1, 10),
       "doc.json: neg: expected a whole number from 1 to 10, found -3"},
      {!r.Integer(doc["big"], "big", 0, 10),
       "doc.json: big: expected a whole number from 0 to 10, found 18446744073709551615"},
      {!r.Integer(doc["o"], "o", 0, 10),
       "doc.json: o: expected a whole number from 0 to 10, found an object"},
      {!r.Bool(doc["i"], "i", "using false"),
       "doc.json: i: expected true/false, found a number; "
       "using false"},
      {!r.String(doc["e"], "e", true), "doc.json: e: expected a non-empty string, found \"\""},
      {!r.String(doc["l"], "l"), "doc.json: l: expected a string, found a list"},
      {!r.List(doc["l"], "l", 1), "doc.json: l: a list of at most 1 entries, found 2"},
      {!r.List(doc["o"], "o", 9), "doc.json: o: expected a list, found an object"},
      {!r.Object(doc["b"], "b"), "doc.json: b: expected an object, found true/false"},
  };
  // A wrong count must stop the test here, because the loop indexes errors() by row.
  ASSERT_EQ(r.errors().size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_TRUE(cases[i].failed) << cases[i].message;
    EXPECT_EQ(r.errors()[i], cases[i].message);
  }
  EXPECT_TRUE(r.warnings().empty());
}

TEST(JsonReader, MembersListsAndUnknownKeysBuildThePath) {
  const Json doc = Doc(R"({"walls": [{"size": 3}, {"size": [1], "colour": 1}], "extra": 1})");
  JsonReader r("level03.json");
  // "name" is an allowed key, so its absence is no concern of CheckKeys; the required Member call
  // below is what reports it.
  r.CheckKeys(doc, "", {"walls", "name"});
  EXPECT_EQ(r.Member(doc, "", "name", true), nullptr);
  EXPECT_EQ(r.Member(doc, "", "title"), nullptr) << "an optional member is silently absent";
  std::vector<std::string> seen;
  // Entry 0 has size 3, which is not a list, so it gives the second error. Entry 1 has size [1],
  // which passes the cap of 3, but its "colour" gives a warning. The empty parent path adds no
  // leading dot: "walls[0]", then "walls[0].size".
  r.ForEach(doc, "", "walls", true, 10, [&](const Json& wall, const std::string& path) {
    seen.push_back(path);
    r.CheckKeys(wall, path, {"size"});
    if (const Json* size = r.Member(wall, path, "size", true))
      r.List(*size, JsonReader::Key(path, "size"), 3);
  });
  EXPECT_THAT(seen, ElementsAre("walls[0]", "walls[1]"));
  EXPECT_THAT(r.errors(),
              ElementsAre("level03.json: name: missing field",
                          "level03.json: walls[0].size: expected a list, found a number"));
  EXPECT_THAT(r.warnings(), ElementsAre("level03.json: extra: unknown field (ignored)",
                                        "level03.json: walls[1].colour: unknown field (ignored)"));
  // A list over its cap is one fault and none of its entries are visited.
  JsonReader capped("level03.json");
  int visits = 0;
  capped.ForEach(doc, "", "walls", true, 1, [&](const Json&, const std::string&) { ++visits; });
  EXPECT_EQ(visits, 0);
  EXPECT_THAT(capped.errors(),
              ElementsAre("level03.json: walls: a list of at most 1 entries, found 2"));
}

TEST(JsonReader, WarningSeverityAndLabelsAndDocumentFaults) {
  // With this severity every fault below lands in warnings(), including text that cannot be parsed
  // and a file that cannot be loaded. The label is used as it stands, colon included.
  JsonReader tolerant("settings: over.json", JsonReader::Severity::Warning);
  Json out;
  EXPECT_FALSE(tolerant.Parse("{\"a\": [", out));
  EXPECT_FALSE(tolerant.Load("/dev/zero", 1024, out));
  tolerant.Number(Json("x"), "window.width");
  EXPECT_TRUE(tolerant.errors().empty());
  ASSERT_EQ(tolerant.warnings().size(), 3u);
  // Just the start is compared, as the rest of the message is the JSON library's own wording.
  EXPECT_THAT(tolerant.warnings()[0],
              ::testing::StartsWith("settings: over.json: not valid JSON (parse error at line 1"));
  EXPECT_EQ(tolerant.warnings()[1], "settings: over.json: is not a regular file");
  EXPECT_EQ(tolerant.warnings()[2],
            "settings: over.json: window.width: expected a number, found a string");
  // Without a label the path leads.
  JsonReader bare("");
  // An empty label or an empty path drops out together with its separator, so the second message
  // stands alone.
  bare.Error("a.b", "bad");
  bare.Error("", "worse");
  EXPECT_THAT(bare.errors(), ElementsAre("a.b: bad", "worse"));
}

}  // namespace
}  // namespace cubby
