// Parsing with the nesting limit, type names for messages, and file reads with a size cap.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "engine/json/Json.h"

namespace cubby {
namespace {

using ::testing::HasSubstr;

// Levels alternate, lists at even i and objects at odd i, so both kinds count towards the depth:
// Nested(3) is [{"k":[1]}]. The second loop runs backwards to close the innermost level first.
std::string Nested(int depth, const std::string& inside = "1") {
  std::string text;
  for (int i = 0; i < depth; ++i) text += (i % 2 ? "{\"k\":" : "[");
  text += inside;
  for (int i = depth - 1; i >= 0; --i) text += (i % 2 ? "}" : "]");
  return text;
}

TEST(ParseJson, NestingUpToTheLimitParsesAndDeeperIsRefusedWithItsPlace) {
  Json out;
  std::string error;
  EXPECT_TRUE(ParseJson(Nested(kMaxJsonDepth), out, &error)) << error;
  EXPECT_FALSE(ParseJson(Nested(kMaxJsonDepth + 1), out, &error));
  // The place is that of the first bracket too deep, the 65th. The 64 before it are 32 pairs of
  // "[" and {"k": at 6 characters a pair, 192 in all, which puts it at column 193.
  EXPECT_EQ(error, "lists and objects nested deeper than 64 levels at line 1, column 193");
  // Far deeper input is refused the same way, before any parsing.
  EXPECT_FALSE(ParseJson(std::string(1000000, '['), out, &error));
  EXPECT_THAT(error, HasSubstr("nested deeper than 64 levels at line 1, column 65"));
  // Lines count in the place; a caller may ask for less depth.
  EXPECT_FALSE(ParseJson("{\n \"a\": [[1]]}", out, &error, 2));
  // The object is level 1 and the outer list level 2, so the inner list is the one refused.
  // Columns restart after the line break, where it is the eighth character.
  EXPECT_EQ(error, "lists and objects nested deeper than 2 levels at line 2, column 8");
}

TEST(ParseJson, BracketsInsideStringsDoNotCount) {
  Json out;
  // Escapes matter here: \" must not end the first string, and in "\\" the second backslash is
  // already used up, so the quote after it does close the string. The size checked below is 500
  // brackets, one quote and three braces.
  std::string deepText = R"({"s": ")" + std::string(500, '[') + R"(\"{{{", "t": "\\"})";
  ASSERT_TRUE(ParseJson(deepText, out));
  EXPECT_EQ(out["s"].get<std::string>().size(), 504u);
  EXPECT_EQ(out["t"], "\\");
}

TEST(ParseJson, MalformedTextSaysWhereWithoutTheLibrarysExceptionId) {
  Json out;
  std::string error;
  // The text is six characters long, so the fault is reported at column 7, just past its end.
  EXPECT_FALSE(ParseJson("{\"a\": ", out, &error));
  EXPECT_THAT(error, ::testing::StartsWith("parse error at line 1, column 7"));
  EXPECT_FALSE(ParseJson("", out, &error));
  EXPECT_THAT(error, HasSubstr("unexpected end of input"));
}

TEST(ClampOutOfRangeNumbers, OnlyNumbersBeyondADoubleOutsideStringsChange) {
  // The function works on text, so numbers in range keep their spelling (12.5e3). 0.5e309 is
  // 5e308, still above the largest double, and is clamped; 1e-400 is too small rather than too
  // large and stays.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {R"({"a":1e400})", R"({"a":1.7976931348623157e308})"},
      {R"([-1e400,2])", R"([-1.7976931348623157e308,2])"},
      {R"([0.5e309,1e-400,12.5e3])", R"([1.7976931348623157e308,1e-400,12.5e3])"},
      {R"({"s":"1e400 \" 1e400"})", R"({"s":"1e400 \" 1e400"})"},
      {R"([1e400)", R"([1.7976931348623157e308)"},  // text that is not JSON is left to the parser
  };
  for (const Case& c : cases) EXPECT_EQ(ClampOutOfRangeNumbers(c.in), c.out) << c.in;
  Json j;
  // The JSON library refuses a number that overflows a double, so the text has to be clamped
  // before it is parsed.
  ASSERT_TRUE(ParseJson(ClampOutOfRangeNumbers(R"({"a":-1e999})"), j));
  EXPECT_EQ(j["a"].get<double>(), -std::numeric_limits<double>::max());
}

TEST(JsonTypeName, EveryKindHasItsArticle) {
  // The library stores integers and floating-point numbers as different kinds; both must read as
  // "a number".
  struct Case {
    Json value;
    const char* name;
  } cases[] = {{Json::object(), "an object"},
               {Json::array(), "a list"},
               {"x", "a string"},
               {1, "a number"},
               {-1, "a number"},
               {1.5, "a number"},
               {true, "true/false"},
               {nullptr, "null"}};
  for (const Case& c : cases) EXPECT_STREQ(JsonTypeName(c.value), c.name) << c.value.dump();
}

class ReadFileLimitedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the unique name over the X characters, so it needs a writable buffer. dir_ is
    // set after that has worked, so TearDown removes a folder made for this test alone.
    std::string tmpl = (std::filesystem::temp_directory_path() / "cubby-json-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Write(const std::string& name, const std::string& text) {
    std::string path = dir_ + "/" + name;
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before its path is handed out.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  std::string dir_;
};

TEST_F(ReadFileLimitedTest, ReadsFilesUpToTheCapExactly) {
  std::string text = "keep";
  EXPECT_TRUE(ReadFileLimited(Write("empty", ""), 10, text));
  EXPECT_EQ(text, "");
  // The different last byte shows up a read that loses or repeats the tail. The cap below equals
  // the size, so the limit is inclusive.
  std::string big(100000, 'x');
  big[99999] = 'y';
  EXPECT_TRUE(ReadFileLimited(Write("full", big), big.size(), text));
  EXPECT_EQ(text, big);
}

TEST_F(ReadFileLimitedTest, RefusesWhatIsNotAWholeRegularFileWithinTheCap) {
  std::string fifo = dir_ + "/fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The limit is worded in the largest unit used here that fits: 1024 as 1 KiB, 2 << 20 as 2 MiB,
  // 5 as bytes. The first file is one byte over its cap.
  struct Case {
    std::string path;
    size_t cap;
    const char* why;
  } cases[] = {
      {Write("over", std::string(1025, 'x')), 1024, "is larger than the limit of 1 KiB"},
      {Write("big", std::string(3 << 20, 'x')), 2 << 20, "is larger than the limit of 2 MiB"},
      {Write("odd", "123456"), 5, "is larger than the limit of 5 bytes"},
      {dir_, 1 << 20, "is a directory, not a file"},
      {"/dev/zero", 1 << 20, "is not a regular file"},
      {fifo, 1 << 20, "is not a regular file"},  // no writer: must not block either
      {dir_ + "/absent", 1 << 20, "cannot be read: No such file or directory"},
  };
  for (const Case& c : cases) {
    // Both strings are fresh for each case, so a message left from the previous row cannot satisfy
    // this one.
    std::string text = "keep", error;
    EXPECT_FALSE(ReadFileLimited(c.path, c.cap, text, &error)) << c.path;
    EXPECT_EQ(error, c.why) << c.path;
    EXPECT_EQ(text, "keep") << "a refused read leaves the text alone";
  }
}

}  // namespace
}  // namespace cubby
