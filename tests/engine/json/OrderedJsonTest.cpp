// The ordered compact writer: key order as built, no whitespace, text escaped and never throwing.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "engine/json/Json.h"
#include "engine/json/OrderedJson.h"

namespace cubby {
namespace {

TEST(OrderedJson, KeysKeepTheOrderTheyWereAddedInAtEveryDepth) {
  OrderedJson doc = OrderedJson::object();
  doc["zeta"] = 1;
  doc["alpha"] = "a b";
  doc["mid"] = OrderedJson::array({true, false, nullptr});
  OrderedJson inner = OrderedJson::object();
  inner["y"] = OrderedJson::array({3, 1, 2});
  inner["b"] = OrderedJson::object();
  doc["nested"] = inner;
  doc["list"] = OrderedJson::array({OrderedJson{{"k", 2}, {"c", 1}}});
  const std::string text = DumpCompactOrdered(doc);
  EXPECT_EQ(text,
            R"({"zeta":1,"alpha":"a b","mid":[true,false,null],"nested":{"y":[3,1,2],"b":{}},)"
            R"("list":[{"k":2,"c":1}]})");
  // The same document read back is the same value (the unordered type compares by content).
  Json back;
  ASSERT_TRUE(ParseJson(text, back));
  EXPECT_EQ(back, Json::parse(doc.dump()));
}

TEST(OrderedJson, TextAndNumbersAreWrittenExactly) {
  struct Case {
    OrderedJson value;
    const char* expected;
  } cases[] = {
      {"quote \" backslash \\ slash /", R"("quote \" backslash \\ slash /")"},
      {"line\nbreak\ttab", R"("line\nbreak\ttab")"},
      {std::string("\x01nul\0", 5), R"("\u0001nul\u0000")"},
      {"\xE4\xBD\xA0\xE5\xA5\xBD", "\"\xE4\xBD\xA0\xE5\xA5\xBD\""},
      // A stray byte that is not UTF-8 becomes U+FFFD instead of failing the whole write.
      {"a\xFF"
       "b",
       "\"a\xEF\xBF\xBD"
       "b\""},
      {std::numeric_limits<int64_t>::min(), "-9223372036854775808"},
      {std::numeric_limits<uint64_t>::max(), "18446744073709551615"},
      {OrderedJson::array(), "[]"},
      {OrderedJson::object(), "{}"},
  };
  for (const Case& c : cases) EXPECT_EQ(DumpCompactOrdered(c.value), c.expected);
}

}  // namespace
}  // namespace cubby
